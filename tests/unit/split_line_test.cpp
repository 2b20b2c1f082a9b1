// The line splitter against a table of lines and the ten words each gives.
#include "shell/split_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  std::string line;
  std::vector<std::string> words;  // words 1 onwards; the positions not listed hold one blank
};

const Case kCases[] = {
    {"", {""}},
    {"   ", {""}},
    {"SET BAR1 OFF", {"SET", "BAR1", "OFF"}},
    {"SET BAR1 OFF ", {"SET", "BAR1", "OFF", ""}},
    {"  SET   TITLE COLOR 14 BLINK", {"SET", "TITLE", "COLOR", "14", "BLINK"}},
    {"SET\tBAR1 OFF", {"SET\tBAR1", "OFF"}},
    {"one two three four five six seven eight nine ten eleven twelve",
     {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten eleven twelve"}},
    {"1 2 3 4 5 6 7 8 9 10", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    {"1 2 3 4 5 6 7 8 9    10 11", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "   10 11"}},
    {"1  2   3 4 5 6 7 8 9 10  ", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10  "}},
    {"1 2 3 4 5 6 7 8 9", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
    {"1 2 3 4 5 6 7 8 9 ", {"1", "2", "3", "4", "5", "6", "7", "8", "9", ""}},
    {"MENU", {"MENU"}},
    {"MENU  ", {"MENU", ""}},
    {"MENU Main Menu", {"MENU", "Main", "Menu"}},
    // Control characters and bytes above 127 belong to the words they stand in.
    {std::string("A\0B \x1b[1m \xc9\xcd", 11), {std::string("A\0B", 3), "\x1b[1m", "\xc9\xcd"}},
};

TEST(SplitLine, CutsTheTableOfLines) {
  for (const Case& c : kCases) {
    const LineWords got = splitLine(c.line);
    for (int k = 1; k <= kLineWords; ++k) {
      const std::size_t i = static_cast<std::size_t>(k - 1);
      const std::string want = i < c.words.size() ? c.words[i] : " ";
      EXPECT_EQ(std::string(got.word(k).view()), want) << "line \"" << c.line << "\" word " << k;
    }
  }
}

// The reader's own cut of words 1 to 5 gives what the full split gives, for every line of the
// table, and again after a longer line left words behind.
TEST(SplitLine, DirectiveWordsMatchTheFullSplit) {
  DirectiveWords lead;
  splitDirective("a b c d e f g", lead);
  for (const Case& c : kCases) {
    const LineWords full = splitLine(c.line);
    splitDirective(c.line, lead);
    for (int k = 1; k <= kDirectiveWords; ++k)
      EXPECT_EQ(std::string(lead.word(k)), std::string(full.word(k).view()))
          << "line \"" << c.line << "\" word " << k;
  }
}

TEST(SplitLine, OverwritesEveryWordOfAnEarlierSplit) {
  LineWords words;
  splitLine("a b c d e f g h i j k", words);
  splitLine("x", words);
  EXPECT_EQ(words.word(1), "x");
  for (int k = 2; k <= kLineWords; ++k) EXPECT_EQ(words.word(k), " ") << "word " << k;
}

TEST(SplitLine, EightyCharacterLineFitsInOneWord) {
  const std::string line(80, 'x');
  const LineWords words = splitLine(line);
  EXPECT_EQ(std::string(words.word(1).view()), line);
  EXPECT_EQ(words.word(2), " ");
}

}  // namespace
