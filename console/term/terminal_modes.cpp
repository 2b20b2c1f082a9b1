// termios set-up for raw key input and its exact undo.
#include "console/term/terminal_modes.h"

#include <cerrno>

#include <unistd.h>

bool TerminalModes::capture(int fd) {
  termios modes{};
  if (!isatty(fd) || tcgetattr(fd, &modes) != 0) return false;
  fd_ = fd;
  found_ = modes;
  return true;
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

bool TerminalModes::enterRaw() {
  return captured() && apply(rawFrom(found_), TCSADRAIN);
}

bool TerminalModes::restore() {
  return captured() && apply(found_, TCSADRAIN);
}

bool TerminalModes::restoreAtOnce() {
  return captured() && apply(found_, TCSANOW);
}

bool TerminalModes::apply(const termios& modes, int when) {
  // Drain (or now), not flush: output already written is shown with the old modes, typed keys
  // stay.
  for (;;) {
    if (tcsetattr(fd_, when, &modes) == 0) return true;
    if (errno != EINTR) return false;
  }
}
