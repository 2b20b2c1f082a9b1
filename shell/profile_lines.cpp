// Reading the profile file: the line rules over a buffered byte source.
#include "shell/profile_lines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>

bool ProfileOpener::exists(const char* name) {
  const HostResult<ByteSource*> opened = open(name);
  if (opened.error || opened.value == nullptr) return false;
  opened.value->close();
  return true;
}

ProfileLineReader::~ProfileLineReader() {
  if (source_ != nullptr) source_->close();
}

bool ProfileLineReader::open(const char* name) {
  if (source_ != nullptr) return false;
  const HostResult<ByteSource*> opened = files_.open(name);
  source_ = opened.error ? nullptr : opened.value;
  next_ = end_ = 0;
  physicalEnd_ = failed_ = false;
  linesPassed_ = 0;
  failure_ = {opened.error ? opened.error.number : 0, FileOperation::open, 0};
  if (source_ == nullptr) return false;
  const std::size_t expected = source_->expectedSize();
  bufferSize_ = expected == 0 ? kBufferSize : std::min(expected, kBufferSize);
  buffer_ = std::make_unique_for_overwrite<char[]>(bufferSize_);
  return true;
}

bool ProfileLineReader::fail(int error, FileOperation operation) {
  failed_ = true;
  failure_ = {error, operation, line()};
  return false;
}

bool ProfileLineReader::refill(FileOperation operation) {
  if (failed_) return false;
  if (source_ == nullptr) return fail(EBADF, operation);
  const HostResult<std::size_t> got = source_->read(buffer_.get(), bufferSize_);
  if (got.error) return fail(got.error.number, operation);
  next_ = 0;
  end_ = got.value;
  if (got.value == 0) physicalEnd_ = true;
  return true;
}

namespace {
// The first CR or Ctrl-Z in [from, to), or to. Sixteen bytes are compared at a time where the
// processor has SSE2; the few bytes left over one by one.
const char* lineStop(const char* from, const char* to) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCR);
  const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
  for (; to - from >= 16; from += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const int stops =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, ctrlZ)));
    if (stops != 0) return from + __builtin_ctz(static_cast<unsigned>(stops));
  }
#endif
  while (from < to && *from != kCR && *from != kCtrlZ) ++from;
  return from;
}
}  // namespace

bool ProfileLineReader::takePiece(std::size_t n, std::string_view& piece, bool& more) {
  piece = {};
  more = false;
  if (n == 0) return true;
  if (!fill(FileOperation::take)) return false;
  if (next_ == end_) return true;
  const char* from = buffer_.get() + next_;
  const std::size_t window = std::min(n, end_ - next_);
  const char* stop = lineStop(from, from + window);
  const auto count = static_cast<std::size_t>(stop - from);
  piece = {from, count};
  next_ += count;
  // Only the end of what is buffered leaves more of the line to take.
  more = count == window && count < n;
  return true;
}

bool ProfileLineReader::take(std::size_t n, char* out, std::size_t& taken) {
  taken = 0;
  for (bool more = true; more;) {
    std::string_view piece;
    if (!takePiece(n - taken, piece, more)) return false;
    std::memcpy(out + taken, piece.data(), piece.size());
    taken += piece.size();
  }
  return true;
}

bool ProfileLineReader::skipLine() {
  skipped_ = 0;
  for (;;) {
    if (!fill(FileOperation::skip)) return false;
    if (next_ == end_) return true;
    // Scan what is buffered for the line end or the file end; after a take that reached the
    // line end the CR is the next character.
    const char* stop = buffer_[next_] == kCR ? buffer_.get() + next_ : nullptr;
    if (stop == nullptr) stop = lineStop(buffer_.get() + next_, buffer_.get() + end_);
    const auto i = static_cast<std::size_t>(stop - buffer_.get());
    skipped_ += i - next_;
    next_ = i;
    if (i == end_) continue;
    if (buffer_[i] == kCtrlZ) return true;
    ++next_;  // the CR
    if (!fill(FileOperation::skip)) return false;
    if (next_ < end_ && buffer_[next_] == kLF) ++next_;
    ++linesPassed_;
    return true;
  }
}

bool ProfileLineReader::atEnd(bool& end) {
  end = true;
  if (!fill(FileOperation::endTest)) return false;
  end = next_ == end_ || buffer_[next_] == kCtrlZ;
  return true;
}

bool ProfileLineReader::close() {
  ByteSource* source = source_;
  source_ = nullptr;
  if (source == nullptr) return failed_ ? false : fail(EBADF, FileOperation::close);
  const HostError result = source->close();
  if (failed_) return false;
  if (result) return fail(result.number, FileOperation::close);
  return true;
}
