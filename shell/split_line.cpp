// The profile line splitter.
#include "shell/split_line.h"

#include <cstddef>

void splitLine(std::string_view line, LineWords& out) {
  // One pass over the line: a line is at most a few dozen bytes, so a plain scan beats a
  // search call per word.
  const char* p = line.data();
  const char* const end = p + line.size();
  for (int k = 1;; ++k) {
    // Leading blanks, and the extra blanks of a run between words, are dropped.
    while (p < end && *p == ' ') ++p;
    const char* const word = p;
    while (p < end && *p != ' ') ++p;
    out.word(k).assign({word, static_cast<std::size_t>(p - word)});
    if (p == end) {
      for (int j = k + 1; j < out.blankFrom; ++j) out.word(j).assign(" ");
      out.blankFrom = k + 1;
      return;
    }
    ++p;  // the blank that ends the word
    if (k == kLineWords - 1) {
      out.word(kLineWords).assign({p, static_cast<std::size_t>(end - p)});
      out.blankFrom = kLineWords + 1;
      return;
    }
  }
}

void splitDirective(std::string_view line, DirectiveWords& out) {
  const char* p = line.data();
  const char* const end = p + line.size();
  int k = 0;
  while (k < kDirectiveWords) {
    while (p < end && *p == ' ') ++p;
    const char* const word = p;
    while (p < end && *p != ' ') ++p;
    out.words[static_cast<std::size_t>(k++)] = {word, static_cast<std::size_t>(p - word)};
    if (p == end) break;
    ++p;  // the blank that ends the word
  }
  while (k < kDirectiveWords) out.words[static_cast<std::size_t>(k++)] = " ";
}
