// Number words: signs, "$" hexadecimal, what is not a number, and the 32-to-16-bit cut.
#include "shell/number_word.h"

#include <gtest/gtest.h>

namespace {

// Gives each word in the table to numberWord and compares the result with the value beside it.
// Text that is not a number gives 0, and a larger number keeps its low 16 bits as a signed value:
// 65541 is 65536 + 5, so it gives 5, and 32768 gives -32768.
TEST(NumberWord, Values) {
  const struct {
    const char* word;
    int value;
  } cases[] = {
      {"", 0},
      {" ", 0},
      {"7", 7},
      {"+3", 3},
      {"-1", -1},
      {"0009", 9},
      {"3x", 0},
      {"x3", 0},
      {"$0A", 10},
      {"$0a", 10},
      {"$FFFF", -1},
      {"-$10", -16},
      {"$", 0},
      {"+", 0},
      {"-", 0},
      {"--1", 0},
      {"+-1", 0},
      {"$-1", 0},
      {"1$", 0},
      {"$G", 0},
      {"\t5", 0},
      {"5\t", 0},
      {"300", 300},
      {"65541", 5},
      {"32768", -32768},
      {"2147483647", -1},
      {"2147483648", 0},
      {"-2147483648", 0},
      {"00000000002147483647", -1},
      {"$FFFFFFFF", -1},
      {"$00000000FFFFFFFF", -1},
      {"$100000000", 0},
      {"-$FFFFFFFF", 1},
      {"99999999999999999999", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(numberWord(c.word), c.value) << '"' << c.word << '"';
}

}  // namespace
