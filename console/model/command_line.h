// The command line of a running program as both programs see it: the arguments joined with
// single blanks into one command tail, split into parameters that are the maximal runs of bytes
// above 32 (the blank). There is no quoting. The limits are fixed: the tail keeps its first
// kMaxTail bytes and at most kMaxParameters parameters are counted; anything past either limit
// is cut off, so a parameter that straddles the tail limit is kept shortened. The tail is
// stored as long as it is, once, when the command line is made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The word rule, the one place it is written: bytes above 32 make words, and bytes 0 to 32
// separate them, however many stand together. The shell's parameters, the parameters a started
// program gets, the profile check's words and param_demo's lines all follow it.
constexpr bool isWordByte(char c) {
  return static_cast<unsigned char>(c) > 32;
}

// The next word of text at or after `at`, which is left just past it; empty, with `at` at the
// end of text, when no word is left.
constexpr std::string_view nextWord(std::string_view text, std::size_t& at) {
  while (at < text.size() && !isWordByte(text[at])) ++at;
  const std::size_t start = at;
  while (at < text.size() && isWordByte(text[at])) ++at;
  return text.substr(start, at - start);
}

class CommandLine {
 public:
  static constexpr std::size_t kMaxTail = 4096;
  static constexpr int kMaxParameters = 128;

  CommandLine() = default;
  // From main's arguments: argv[1] to argv[argc - 1] joined with single blanks.
  CommandLine(int argc, const char* const* argv);
  // From a command tail as it stands.
  explicit CommandLine(std::string_view tail);

  // The number of parameters, 0 for an empty or all-blank tail.
  int argumentCount() const { return count_; }
  // Parameter n, counted from 1; empty for n outside 1 to argumentCount().
  std::string_view argument(int n) const;
  // The joined tail, as kept.
  std::string_view tail() const { return text_; }

 private:
  void appendTail(std::string_view s);
  void split();

  std::string text_;
  // Only the first count_ parameters are ever read: the rest is not set up.
  std::uint16_t start_[kMaxParameters];
  std::uint16_t length_[kMaxParameters];
  int count_ = 0;
};
