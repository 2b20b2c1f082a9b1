// The profile check's one reading of the file.
#include "shell/profile_raw_pass.h"

#include <cerrno>

namespace {
// The buffer is made at the first unread remainder and kept for later files, so a pass whose files
// are read to their end never allocates it.
constexpr std::size_t kRestBuffer = 64 * 1024;
}  // namespace

HostResult<ByteSource*> RawProfilePass::open(const char* name) {
  // There is a single Source to hand out, so a second open before the close is refused; it would
  // otherwise swap the file under the first reader.
  if (source_.real != nullptr) return {nullptr, {EMFILE}};
  const HostResult<ByteSource*> opened = files_.open(name);
  if (opened.error || opened.value == nullptr) return opened;
  source_.real = opened.value;
  // Reached only after a successful open, so a failed one leaves the counts of the previous file
  // readable.
  lineBegun_ = afterCR_ = ended_ = false;
  line_ = 1;
  lines_ = firstBareLineFeed_ = 0;
  bareLineFeeds_ = 0;
  return {&source_, {}};
}

void RawProfilePass::look(const char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n && !ended_; ++i) {
    const char c = bytes[i];
    if (c == kLF && afterCR_) {
      afterCR_ = false;  // part of the line end
      continue;
    }
    afterCR_ = false;
    if (c == kCtrlZ) {
      ended_ = true;
      break;
    }
    // A line counts from its first byte, so a final CR LF adds no empty line after it, while a
    // lone CR counts as one.
    if (!lineBegun_) {
      lineBegun_ = true;
      if (lines_ < UINT32_MAX) ++lines_;
    }
    if (c == kCR) {
      lineBegun_ = false;
      afterCR_ = true;
      if (line_ < UINT32_MAX) ++line_;
    } else if (c == kLF && bareLineFeeds_++ == 0) {
      firstBareLineFeed_ = line_;
    }
  }
}

HostResult<std::size_t> RawProfilePass::Source::read(char* buffer, std::size_t n) {
  const HostResult<std::size_t> got = real->read(buffer, n);
  if (got.error || got.value == 0)
    pass->ended_ = true;
  else
    pass->look(buffer, got.value);
  return got;
}

void RawProfilePass::readRest() {
  if (!rest_) rest_ = std::make_unique_for_overwrite<char[]>(kRestBuffer);
  while (!ended_) {
    const HostResult<std::size_t> got = source_.real->read(rest_.get(), kRestBuffer);
    if (got.error || got.value == 0) break;
    look(rest_.get(), got.value);
  }
  ended_ = true;
}

HostError RawProfilePass::Source::close() {
  pass->readRest();
  ByteSource* source = real;
  // Cleared before the close, so the next open is accepted even when this close fails.
  real = nullptr;
  return source->close();
}
