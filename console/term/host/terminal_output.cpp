// Writes that wait for the terminal in poll, beside the signals' self-pipe.
#include "console/term/host/terminal_output.h"

#include <cerrno>
#include <cstring>

#include <poll.h>
#include <unistd.h>

void TerminalOutput::write(const char* data, std::size_t size) {
  if (holding_ && size <= kHeldBytes - heldSize_) {
    std::memcpy(held_ + heldSize_, data, size);
    heldSize_ += size;
    return;
  }
  writeNow(held_, heldSize_);  // what waits goes first
  heldSize_ = 0;
  writeNow(data, size);
}

void TerminalOutput::send() {
  holding_ = false;
  writeNow(held_, heldSize_);
  heldSize_ = 0;
}

void TerminalOutput::writeNow(const char* data, std::size_t size) {
  while (size > 0) {
    const bool ending = signals_.endSignal() != 0;
    const int wakeFd = signals_.wakeFd();
    pollfd fds[2] = {{fd_, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
    const int ready = poll(fds, wakeFd >= 0 ? 2 : 1, ending ? 0 : -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) return;  // gone
    if (!(fds[0].revents & POLLOUT)) {
      if (fds[1].revents & POLLIN) signals_.drainWake();  // the handlers' flags say what came
      // An end is pending and the terminal takes nothing: give the rest up.
      if (ending || signals_.endSignal() != 0) {
        stuck_ = true;
        return;
      }
      continue;
    }
    // Blocks at most until the terminal has taken part of it, or a signal comes.
    const ssize_t n = ::write(fd_, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      return;  // the terminal is gone; nothing better to do with the frame
    }
  }
}
