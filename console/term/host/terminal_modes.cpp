// termios set-up for raw key input and its exact undo.
#include "console/term/host/terminal_modes.h"

#include <cerrno>

#include <unistd.h>

HostError TerminalModes::capture(int fd) {
  termios modes{};
  if (!isatty(fd)) return {ENOTTY};
  if (tcgetattr(fd, &modes) != 0) return {errno};
  fd_ = fd;
  found_ = modes;
  return {};
}

termios TerminalModes::rawFrom(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | PARMRK);
#ifdef IUCLC
  raw.c_iflag &= ~static_cast<tcflag_t>(IUCLC);
#endif
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // IEXTEN off makes Ctrl-V and Ctrl-O ordinary keys too.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  constexpr cc_t disabled = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = disabled;
#ifdef VDSUSP
  raw.c_cc[VDSUSP] = disabled;
#endif
  // Ctrl-\ would end the program with the terminal left raw.
  raw.c_cc[VQUIT] = disabled;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

HostError TerminalModes::enterRaw() {
  return apply(rawFrom(found_), TCSADRAIN);
}

HostError TerminalModes::restore() {
  return apply(found_, TCSADRAIN);
}

HostError TerminalModes::restoreAtOnce() {
  return apply(found_, TCSANOW);
}

HostError TerminalModes::turnSuspendKeyOff() {
  if (!captured()) return {EBADF};
  termios now{};
  if (tcgetattr(fd_, &now) != 0) return {errno};
  constexpr cc_t disabled = _POSIX_VDISABLE;
  if (now.c_cc[VSUSP] == disabled) return {};
  now.c_cc[VSUSP] = disabled;
  return apply(now, TCSANOW);
}

HostError TerminalModes::apply(const termios& modes, int when) {
  if (!captured()) return {EBADF};
  // Drain (or now), not flush: output already written is shown with the old modes, typed keys
  // stay.
  for (;;) {
    if (tcsetattr(fd_, when, &modes) == 0) return {};
    if (errno != EINTR) return {errno};
  }
}
