// The terminal's termios modes: the modes found at start-up, kept to be put back exactly, and
// the raw mode the programs read keys in. Input is never flushed by a mode change: keys typed
// ahead belong to whoever reads next.
#pragma once

#include <termios.h>

class TerminalModes {
 public:
  // Remembers the modes of fd. False when fd is not a terminal.
  bool capture(int fd);
  bool captured() const { return fd_ >= 0; }
  const termios& found() const { return found_; }

  // Key-by-key input: no echo, no line editing, 8-bit bytes, no flow control keys, reads that
  // return at once (for use with poll). Ctrl-C still raises SIGINT; the suspend and quit keys
  // are ordinary keys.
  bool enterRaw();
  // The modes found, exactly.
  bool restore();
  // The same without waiting for output to drain, for a terminal that no longer takes output.
  bool restoreAtOnce();

  static termios rawFrom(const termios& found);

 private:
  bool apply(const termios& modes, int when);

  int fd_ = -1;
  termios found_{};
};
