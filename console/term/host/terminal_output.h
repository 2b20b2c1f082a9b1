// The frames' way to the terminal. A write waits in poll for the terminal to take the bytes, so
// that a terminal which stops reading (flow control, a stuck link) cannot keep an end signal from
// being seen; once an end signal has come, what the terminal does not take at once is given up.
#pragma once

#include <cstddef>

#include "console/term/host/signal_record.h"
#include "console/term/output/renderer.h"

class TerminalOutput : public OutputSink {
 public:
  // signals: whose end signal gives a stuck write up, and whose self-pipe wakes its wait.
  explicit TerminalOutput(const SignalRecord& signals) : signals_(signals) {}

  // The terminal's descriptor; -1: none, and writes go nowhere.
  void setFd(int fd) { fd_ = fd; }
  int fd() const { return fd_; }
  // A write was given up: the terminal took nothing while an end was pending.
  bool stuck() const { return stuck_; }

  void write(const char* data, std::size_t size) override;

  // From hold until send, what is written waits here, so that a few short pieces go out in one
  // write (a hand-over's cleared screen and the resets after it). What would not fit sends what
  // waits first, so the bytes keep their order.
  void hold() { holding_ = true; }
  void send();

 private:
  void writeNow(const char* data, std::size_t size);

  const SignalRecord& signals_;
  int fd_ = -1;
  bool stuck_ = false;
  bool holding_ = false;
  static constexpr std::size_t kHeldBytes = 256;
  char held_[kHeldBytes];  // only the first heldSize_ bytes are ever read
  std::size_t heldSize_ = 0;
};
