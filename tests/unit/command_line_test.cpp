// The command-line rule: arguments joined with single blanks, parameters are the runs of bytes
// above 32, no quoting.
#include "console/model/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Params = std::vector<std::string>;

Params parameters(const CommandLine& line) {
  Params out;
  for (int n = 1; n <= line.argumentCount(); ++n) out.emplace_back(line.argument(n));
  return out;
}

TEST(CommandLine, SplitsTailsIntoRunsAboveBlank) {
  struct Case {
    std::string tail;
    Params want;
  } cases[] = {
      {"", {}},
      {"   \t  ", {}},
      {"one two three", {"one", "two", "three"}},
      {"  one\t\ttwo  \r\n three  ", {"one", "two", "three"}},
      {std::string("a\0b\x1f"
                   "c",
                   5),
       {"a", "b", "c"}},
      {"\"two words\" x", {"\"two", "words\"", "x"}},
      {"\xc9\xcd\xbb \x7f!", {"\xc9\xcd\xbb", "\x7f!"}},
  };
  for (const Case& c : cases) {
    const CommandLine line(c.tail);
    EXPECT_EQ(parameters(line), c.want) << "tail \"" << c.tail << "\"";
  }
}

TEST(CommandLine, JoinsArgumentsWithSingleBlanksThenSplits) {
  const char* argv[] = {"menu_shell", "a b", "", "\tc", "d\"e", nullptr};
  const CommandLine line(5, argv);
  EXPECT_EQ(line.tail(), "a b  \tc d\"e");
  EXPECT_EQ(parameters(line), (Params{"a", "b", "c", "d\"e"}));
}

TEST(CommandLine, ProgramNameAloneGivesNoParameters) {
  const char* argv[] = {"menu_shell", nullptr};
  const CommandLine line(1, argv);
  EXPECT_EQ(line.argumentCount(), 0);
  EXPECT_EQ(line.tail(), "");
}

TEST(CommandLine, ArgumentOutsideTheCountIsEmpty) {
  const CommandLine line("x y");
  for (int n : {-1, 0, 3, 1000}) EXPECT_EQ(line.argument(n), "") << n;
  EXPECT_EQ(line.argument(2), "y");
}

TEST(CommandLine, LongNamesAreKeptWhole) {
  const std::string name(300, 'p');
  const char* argv[] = {"menu_shell", name.c_str(), "second"};
  const CommandLine line(3, argv);
  ASSERT_EQ(line.argumentCount(), 2);
  EXPECT_EQ(line.argument(1), name);
}

TEST(CommandLine, CutsAtTheStorageLimits) {
  // Past the parameter limit the rest is dropped.
  std::string many;
  for (int i = 0; i < CommandLine::kMaxParameters + 10; ++i) many += "w" + std::to_string(i) + " ";
  const CommandLine counted(many);
  EXPECT_EQ(counted.argumentCount(), CommandLine::kMaxParameters);
  EXPECT_EQ(counted.argument(CommandLine::kMaxParameters),
            "w" + std::to_string(CommandLine::kMaxParameters - 1));

  // Past the tail limit the text is cut, even inside a parameter.
  const std::string head(CommandLine::kMaxTail - 3, 'h');
  const CommandLine cut(head + " abcdef");
  EXPECT_EQ(cut.tail().size(), CommandLine::kMaxTail);
  ASSERT_EQ(cut.argumentCount(), 2);
  EXPECT_EQ(cut.argument(2), "ab");
}

// The word rule on its own, as the profile check and param_demo use it: every byte from 0 to 32
// separates, every byte above makes words, and the position ends past the last word.
TEST(WordRule, NextWordTakesTheRunsAboveBlank) {
  const struct {
    std::string text;
    Params want;
  } cases[] = {
      {"", {}},
      {std::string("\0\x01 \x20", 4), {}},
      {"!a\x7f", {"!a\x7f"}},
      {std::string(" x\0y\x1fz  ", 8), {"x", "y", "z"}},
      {"\x80\xff \x21", {"\x80\xff", "!"}},
  };
  for (const auto& c : cases) {
    Params words;
    std::size_t at = 0;
    for (std::string_view word; !(word = nextWord(c.text, at)).empty();) words.emplace_back(word);
    EXPECT_EQ(words, c.want) << "text \"" << c.text << "\"";
    EXPECT_EQ(at, c.text.size());
    EXPECT_EQ(parameters(CommandLine(c.text)), c.want) << "the parameters of the same tail";
  }
}

}  // namespace
