// Arbitrary lines through the line splitter. The ten words are: the words cut at blanks (never
// empty, never holding a blank), then the last word reached, which takes the rest of the line
// (blank-free before word 10, anything in word 10), then the one-blank filler up to word 10.
// Joined back with one blank between them, the words give the line with its leading blanks
// dropped and every run of blanks before word 10 squeezed to one blank; word 10 is the line's
// tail exactly as it stands.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "shell/split_line.h"

namespace {

// The line with its leading blanks dropped and each run of blanks squeezed to one.
std::string squeezed(std::string_view line) {
  std::string out;
  for (char c : line) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  return out;
}

// Words 1 to count, one blank between each.
std::string joined(const LineWords& w, int count) {
  std::string out;
  for (int k = 1; k <= count; ++k) {
    if (k > 1) out += ' ';
    out += w.word(k).view();
  }
  return out;
}

bool holdsBlank(std::string_view word) {
  return word.find(' ') != std::string_view::npos;
}

// True when the words fit the line with word `last` the last word reached.
bool fitsWithLast(std::string_view line, const LineWords& w, int last) {
  for (int k = 1; k < last; ++k) {
    const std::string_view word = w.word(k);
    if (word.empty() || holdsBlank(word)) return false;
  }
  for (int k = last + 1; k <= kLineWords; ++k)
    if (w.word(k) != " ") return false;
  if (last < kLineWords) {
    if (holdsBlank(w.word(last))) return false;
    return joined(w, last) == squeezed(line);
  }
  // Word 10 is the tail as it stands; before it, word 9 and the one blank that ended it.
  const std::string_view tail = w.word(kLineWords);
  if (tail.size() > line.size() || line.substr(line.size() - tail.size()) != tail) return false;
  const std::string_view head = line.substr(0, line.size() - tail.size());
  if (head.size() < 2 || head.back() != ' ' || head[head.size() - 2] == ' ') return false;
  return joined(w, kLineWords - 1) + ' ' == squeezed(head);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte cuts the rest into an earlier line and the line checked: the earlier one is
  // split into the same words first, so what the splitter carries over from line to line is
  // fuzzed too. Words hold at most 255 characters; the reader's lines are at most 80.
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view earlier;
  if (!rest.empty()) {
    const std::size_t cut = static_cast<std::uint8_t>(rest[0]) % rest.size();
    earlier = rest.substr(1, cut);
    rest = rest.substr(1 + cut);
  }
  const std::string_view line = rest.substr(0, rest.size() < 255 ? rest.size() : 255);
  static LineWords words;
  // Words left over from an earlier input must not show through. Writing them by hand breaks
  // the splitter's note of which words already hold a blank, so the note is reset with them.
  for (int k = 1; k <= kLineWords; ++k) words.word(k).assign("stale");
  words.blankFrom = kLineWords + 1;
  splitLine(earlier.substr(0, earlier.size() < 255 ? earlier.size() : 255), words);
  splitLine(line, words);

  // The last word reached is the one right before the filler begins; when word 10 is a single
  // blank it may be the filler after word 9 or the rest of the line, so both are tried.
  int last = kLineWords;
  while (last > 1 && words.word(last) == " ") --last;
  bool fits = false;
  for (int candidate = last; candidate <= kLineWords && !fits; ++candidate)
    fits = fitsWithLast(line, words, candidate);
  FUZZ_CHECK(fits, "the words do not fit the line (last word reached %d)", last);
  return 0;
}
