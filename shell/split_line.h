// Cutting one profile line into ten words. Only the blank separates words; at most nine words
// are cut at blanks and the tenth takes whatever is left of the line, blanks included. A word
// position the line does not reach holds one blank.
#pragma once

#include <array>
#include <string_view>

#include "console/model/text.h"

inline constexpr int kLineWords = 10;

struct LineWords {
  std::array<Text<255>, kLineWords> words;
  // splitLine's own note: the words from this one on already hold one blank, so a short line
  // after a short line sets only the words the two lines use.
  int blankFrom = kLineWords + 1;

  // Word k, counted from 1 to 10.
  const Text<255>& word(int k) const { return words[static_cast<std::size_t>(k - 1)]; }
  Text<255>& word(int k) { return words[static_cast<std::size_t>(k - 1)]; }
};

// Fills out with the ten words of line.
void splitLine(std::string_view line, LineWords& out);

// The words a directive reads, 1 to 5, cut as splitLine cuts them but left in the line: no
// copies, and nothing past word 5 is scanned. A word position the line does not reach holds one
// blank. The views last as long as the line's bytes.
inline constexpr int kDirectiveWords = 5;

struct DirectiveWords {
  std::array<std::string_view, kDirectiveWords> words;

  // Word k, counted from 1 to 5.
  std::string_view word(int k) const { return words[static_cast<std::size_t>(k - 1)]; }
};

void splitDirective(std::string_view line, DirectiveWords& out);

inline LineWords splitLine(std::string_view line) {
  LineWords out;
  splitLine(line, out);
  return out;
}
