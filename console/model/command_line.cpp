// Joining and splitting the command tail.
#include "console/model/command_line.h"

CommandLine::CommandLine(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == nullptr) break;
    // An empty argument still adds its blank, but split() skips runs of blanks, so it yields no
    // parameter.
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
  // The subtraction cannot wrap, as text_ grows only here: with 4090 bytes held, 6 more fit.
  text_.append(s.substr(0, kMaxTail - text_.size()));
}

void CommandLine::split() {
  const std::string_view text = tail();
  std::size_t at = 0;
  while (count_ < kMaxParameters) {
    const std::string_view word = nextWord(text, at);
    if (word.empty()) break;
    // Offsets, unlike pointers, stay valid when the object is copied; at most 4096, they fit 16
    // bits.
    start_[count_] = static_cast<std::uint16_t>(word.data() - text.data());
    length_[count_] = static_cast<std::uint16_t>(word.size());
    ++count_;
  }
}

std::string_view CommandLine::argument(int n) const {
  if (n < 1 || n > count_) return {};
  const auto k = static_cast<std::size_t>(n - 1);
  return tail().substr(start_[k], length_[k]);
}
