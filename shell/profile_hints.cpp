// The word hints of the profile check.
#include "shell/profile_hints.h"

#include <algorithm>

namespace {

// Indexed by colour number; the first eight also serve as the background names.
constexpr std::string_view kColourNames[16] = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white"};

bool letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool blankOrEmpty(std::string_view word) {
  return word.find_first_not_of(' ') == std::string_view::npos;
}

// The list must be in capitals to match. A word already spelt right matches as well, so the answer
// means a slip of case only once an exact match is ruled out. The view returned points into the
// list.
std::string_view otherCase(std::string_view word, std::span<const std::string_view> keywords) {
  const std::string up = upperCase(word);
  for (std::string_view k : keywords)
    if (up == k) return k;
  return {};
}

bool capitalsOnly(std::string_view word) {
  if (word.size() < 2) return false;
  return std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// Only the low byte counts: 143 as a foreground is "white, blinking", 12 as a background is "red"
// (12 & 7 = 4).
std::string colourLooks(int value, bool background) {
  const int low = value & 0xFF;
  if (background) return std::string(kColourNames[low & 7]);
  std::string out(kColourNames[low & 15]);
  if (low >= 16) out += ", blinking";
  return out;
}

// Tests the whole value, unmasked: 20 looks "red, blinking" yet is no palette colour.
bool paletteColour(int value, bool background) {
  if (background) return value >= 0 && value <= 7;
  return (value >= 0 && value <= 15) || (value >= 128 && value <= 143);
}

std::string_view trimmedRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

bool looksExpanded(std::string_view word) {
  if (word.starts_with('~')) return true;
  // Written as i + 1 < size() so that an empty word cannot wrap round; a '$' at the end or before
  // a digit does not count.
  for (std::size_t i = 0; i + 1 < word.size(); ++i) {
    if (word[i] != '$') continue;
    const char c = word[i + 1];
    if (c == '{' || c == '_' || letter(c)) return true;
  }
  return false;
}

bool dosPath(std::string_view word) {
  if (word.size() < 3 || word[1] != ':' || (word[2] != '\\' && word[2] != '/')) return false;
  return letter(word[0]);
}
