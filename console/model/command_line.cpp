// Joining and splitting the command tail.
#include "console/model/command_line.h"

CommandLine::CommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) break;
    if (i > 1) appendTail(" ");
    appendTail(argv[i]);
  }
  split();
}

CommandLine::CommandLine(std::string_view tail) {
  appendTail(tail);
  split();
}

void CommandLine::appendTail(std::string_view s) {
  for (char c : s) {
    if (size_ == kMaxTail) return;
    text_[size_++] = c;
  }
}

void CommandLine::split() {
  std::size_t i = 0;
  while (i < size_ && count_ < kMaxParameters) {
    // Bytes 0 to 32 separate parameters, however many stand together.
    while (i < size_ && static_cast<unsigned char>(text_[i]) <= 32) ++i;
    if (i == size_) break;
    const std::size_t start = i;
    while (i<size_&& static_cast<unsigned char>(text_[i])> 32) ++i;
    start_[count_] = static_cast<std::uint16_t>(start);
    length_[count_] = static_cast<std::uint16_t>(i - start);
    ++count_;
  }
}

std::string_view CommandLine::argument(int n) const {
  if (n < 1 || n > count_) return {};
  const auto k = static_cast<std::size_t>(n - 1);
  return {text_ + start_[k], length_[k]};
}
