// The terminal's termios modes: the modes found at start-up, kept to be put back exactly, and
// the raw mode the programs read keys in. Input is never flushed by a mode change: keys typed
// ahead belong to whoever reads next.
#pragma once

#include <termios.h>

#include "console/model/host_result.h"

class TerminalModes {
 public:
  // Remembers the modes of fd; ENOTTY when fd is not a terminal.
  HostError capture(int fd);
  bool captured() const { return fd_ >= 0; }
  const termios& found() const { return found_; }

  // Key-by-key input: no echo, no line editing, 8-bit bytes, no flow control keys, reads that
  // return at once (for use with poll). Ctrl-C still raises SIGINT; the suspend and quit keys
  // are ordinary keys.
  // Each mode change gives EBADF before a capture.
  HostError enterRaw();
  // The modes found, exactly.
  HostError restore();
  // The same without waiting for output to drain, for a terminal that no longer takes output.
  HostError restoreAtOnce();
  // Makes the suspend key an ordinary key in the modes the terminal has now (a started
  // program's, say), changing nothing else; nothing at all when it is one already.
  HostError turnSuspendKeyOff();

  static termios rawFrom(const termios& found);

 private:
  HostError apply(const termios& modes, int when);

  int fd_ = -1;
  termios found_{};
};
