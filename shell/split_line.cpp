// The profile line splitter.
#include "shell/split_line.h"

void splitLine(std::string_view line, LineWords& out) {
  std::string_view rest = line;
  for (int k = 1;; ++k) {
    // Leading blanks, and the extra blanks of a run between words, are dropped.
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) {
      out.word(k).assign(rest);
      for (int j = k + 1; j <= kLineWords; ++j) out.word(j).assign(" ");
      return;
    }
    out.word(k).assign(rest.substr(0, blank));
    rest.remove_prefix(blank + 1);
    if (k == kLineWords - 1) {
      out.word(kLineWords).assign(rest);
      return;
    }
  }
}
