// The frame buffer's appends: a string that fits is copied in, one that does not first sends
// what the buffer holds, and one longer than the whole buffer goes out on its own.
#include "console/term/output/frame_buffer.h"

#include <algorithm>
#include <cstring>

#include "console/model/text.h"

void FrameBuffer::appendAfterFlush(std::string_view s) {
  flush();
  if (s.size() > kSize) {
    out_.write(s.data(), s.size());
    return;
  }
  copyBytes(bytes_, s.data(), s.size());
  used_ = s.size();
}

void FrameBuffer::appendSeveral(std::string_view s, int count) {
  const std::size_t n = s.size(), total = static_cast<std::size_t>(count) * n;
  if (total > kSize - used_) {
    for (int i = 0; i < count; ++i) append(s);
    return;
  }
  if (total == 0) return;
  // One copy, then the copies made so far after themselves, twice as many each time.
  char* to = bytes_ + used_;
  copyBytes(to, s.data(), n);
  for (std::size_t done = n; done < total;) {
    const std::size_t more = std::min(done, total - done);
    std::memcpy(to + done, to, more);
    done += more;
  }
  used_ += total;
}

void FrameBuffer::appendCsi(int n, char final, bool omitOne) {
  Text<16> s("\x1b[");
  if (!(omitOne && n == 1)) appendDecimal(s, n);
  s.append(final);
  append(s.view());
}

void FrameBuffer::flush() {
  if (used_ == 0) return;
  out_.write(bytes_, used_);
  used_ = 0;
}
