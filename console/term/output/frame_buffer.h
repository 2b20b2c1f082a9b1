// Where a frame is built: one fixed buffer that goes out in one write when the frame is done,
// or earlier when a frame needs more than it holds.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/model/byte_copy.h"

// Where the frames go: the terminal in the program, a string in tests.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(const char* data, std::size_t size) = 0;
};

class FrameBuffer {
 public:
  // A full frame of the menu takes 1.7 KB on xterm and up to 4.2 KB where the terminal has
  // neither bce nor rep (tmux, screen): each goes out in one write. A larger frame, of other
  // screens, goes out in more than one.
  static constexpr std::size_t kSize = 6 * 1024;

  explicit FrameBuffer(OutputSink& out) : out_(out) {}
  FrameBuffer(const FrameBuffer&) = delete;
  FrameBuffer& operator=(const FrameBuffer&) = delete;

  // Inline where it fits, as nearly every string does: the renderer appends thousands a frame.
  void append(std::string_view s) {
    if (s.size() <= kSize - used_) {
      copyBytes(bytes_ + used_, s.data(), s.size());
      used_ += s.size();
    } else {
      appendAfterFlush(s);
    }
  }
  // Count copies of s, one after the other; most runs are of one.
  void appendCopies(std::string_view s, int count) {
    if (count == 1)
      append(s);
    else
      appendSeveral(s, count);
  }
  // ESC [ n final, the parameter left out when it is 1 and omitOne holds.
  void appendCsi(int n, char final, bool omitOne = false);
  // Sends what the buffer holds.
  void flush();

 private:
  void appendAfterFlush(std::string_view s);
  void appendSeveral(std::string_view s, int count);

  OutputSink& out_;
  std::size_t used_ = 0;
  char bytes_[kSize];
};

// The number of decimal digits of n, 0 or more.
inline int decimalDigits(int n) {
  if (n < 10) return 1;
  if (n < 100) return 2;
  int d = 3;
  for (n /= 1000; n > 0; n /= 10) ++d;
  return d;
}

// The length of what appendCsi writes.
inline int csiLength(int n, bool omitOne = false) {
  return 3 + (omitOne && n == 1 ? 0 : decimalDigits(n));
}
