// The capability table: terminfo strings with their ANSI defaults, and the colour strings
// worked out once so that a frame only looks them up.
#include "console/term/terminfo/terminal_caps.h"

#include <array>
#include <cstring>
#include <iterator>

#include <term.h>

#include "console/term/terminfo/ansi_colour.h"
#include "console/term/terminfo/colour_format.h"
#include "console/term/terminfo/terminfo_names.h"

// term.h defines macros for every capability name; none of them is wanted here.
#undef lines
#undef columns
#undef bell

namespace {

struct CapInfo {
  Cap cap;
  const char* name;
  const char* fallback;  // terminfo syntax; null when the capability has no default of its own
  bool kept = false;     // an entry without it still gets the fallback
};

constexpr CapInfo kCaps[] = {
    {Cap::kCup, "cup", "\x1b[%i%p1%d;%p2%dH", true},
    {Cap::kSetaf, "setaf", "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m"},
    {Cap::kSetab, "setab", "\x1b[4%p1%dm"},
    {Cap::kSetf, "setf", nullptr},
    {Cap::kSetb, "setb", nullptr},
    {Cap::kBlink, "blink", "\x1b[5m"},
    {Cap::kBold, "bold", "\x1b[1m"},
    {Cap::kSgr0, "sgr0", "\x1b[m", true},
    {Cap::kCivis, "civis", "\x1b[?25l"},
    {Cap::kCnorm, "cnorm", "\x1b[?25h"},
    {Cap::kClear, "clear", "\x1b[H\x1b[2J", true},
    {Cap::kEl, "el", "\x1b[K", true},
    {Cap::kBel, "bel", "\x07", true},
    {Cap::kEch, "ech", nullptr},
    {Cap::kRep, "rep", nullptr},
    {Cap::kCuf, "cuf", "\x1b[%p1%dC"},
    {Cap::kCub, "cub", "\x1b[%p1%dD"},
    {Cap::kCuu, "cuu", "\x1b[%p1%dA"},
    {Cap::kCud, "cud", "\x1b[%p1%dB"},
    {Cap::kHpa, "hpa", nullptr},
    {Cap::kVpa, "vpa", nullptr},
    {Cap::kCr, "cr", "\r", true},
    {Cap::kCub1, "cub1", "\b"},
    {Cap::kCud1, "cud1", "\n"},
    {Cap::kCsr, "csr", "\x1b[%i%p1%d;%p2%dr"},
    {Cap::kRmir, "rmir", "\x1b[4l"},
    {Cap::kSmam, "smam", "\x1b[?7h"},
    {Cap::kRmacs, "rmacs", nullptr},
    {Cap::kRmkx, "rmkx", nullptr},
    {Cap::kRmcup, "rmcup", nullptr},
    {Cap::kKmous, "kmous", nullptr},
    {Cap::kXm, "XM", nullptr},
    {Cap::kBd, "BD", nullptr},
    {Cap::kIch1, "ich1", nullptr},
    {Cap::kIch, "ich", nullptr},
    {Cap::kSmacs, "smacs", nullptr},
    {Cap::kAcsc, "acsc", nullptr},
    {Cap::kEnacs, "enacs", nullptr},
    {Cap::kRi, "ri", nullptr},
};

// Every capability has its row, at the index of its enumerator, so get() and capName() can
// index the table.
constexpr bool everyCapInPlace() {
  for (int i = 0; i < kCapCount; ++i)
    if (kCaps[i].cap != static_cast<Cap>(i) || kCaps[i].name == nullptr) return false;
  return true;
}
static_assert(std::size(kCaps) == kCapCount, "one row per capability");
static_assert(everyCapInPlace(), "rows in the order of Cap");

// Where each capability sits among the entry's standard strings; -1 for a user-defined one,
// which is looked up by name. Standard names are all lower case, user-defined ones are not.
constexpr bool isStandardName(std::string_view name) {
  for (char c : name)
    if (c >= 'A' && c <= 'Z') return false;
  return true;
}
constexpr std::array<int, kCapCount> capIndices() {
  std::array<int, kCapCount> indices{};
  for (int i = 0; i < kCapCount; ++i)
    indices[i] =
        isStandardName(kCaps[i].name) ? terminfoIndex(kTerminfoStrings, kCaps[i].name) : -1;
  return indices;
}
constexpr std::array<int, kCapCount> kCapIndex = capIndices();
constexpr bool everyStandardNameKnown() {
  for (int i = 0; i < kCapCount; ++i)
    if (isStandardName(kCaps[i].name) && kCapIndex[i] < 0) return false;
  return true;
}
static_assert(everyStandardNameKnown(), "every standard capability has its index");

constexpr int kColorsNumber = terminfoIndex(kTerminfoNumbers, "colors");
constexpr int kAutoMarginsFlag = terminfoIndex(kTerminfoFlags, "am");
constexpr int kPendingWrapFlag = terminfoIndex(kTerminfoFlags, "xenl");
constexpr int kBackColorEraseFlag = terminfoIndex(kTerminfoFlags, "bce");
constexpr int kGenericFlag = terminfoIndex(kTerminfoFlags, "gn");
constexpr int kHardCopyFlag = terminfoIndex(kTerminfoFlags, "hc");

bool isPaddingChar(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '*' || c == '/';
}

}  // namespace

const char* capName(Cap cap) {
  return kCaps[static_cast<int>(cap)].name;
}

std::string removePadding(std::string_view s) {
  if (s.find("$<") == std::string_view::npos) return std::string(s);  // most strings have none
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      std::size_t j = i + 2;
      while (j < s.size() && isPaddingChar(s[j])) ++j;
      if (j < s.size() && s[j] == '>' && j > i + 2) {
        i = j;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

bool takesNumbersOnly(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%' || ++i == s.size()) continue;
    switch (s[i]) {
      case '%':
        continue;
      case '\'':  // a character constant, %'c', or a number, %{12}: what follows is read on,
      case '{':   // so a '%' in it counts as the start of a conversion, to be safe
        continue;
      case 'p':  // %p1 to %p9, %Pa, %ga: the letter or digit after is a name, unless it is a '%'
      case 'P':
      case 'g':
        if (i + 1 < s.size() && s[i + 1] != '%') ++i;
        continue;
      default:
        break;
    }
    // A printf-style conversion: %[[:]flags][width[.precision]] and its letter. The terminfo
    // library takes a ':' anywhere among the flags, the width and the precision, and more than
    // one; the flags - and + count only after one (without it they subtract and add).
    bool colon = false;
    for (; i < s.size(); ++i) {
      if (s[i] == ':')
        colon = true;
      else if (std::string_view("# .0123456789").find(s[i]) == std::string_view::npos &&
               !(colon && (s[i] == '-' || s[i] == '+')))
        break;
    }
    if (i < s.size() && (s[i] == 's' || s[i] == 'l')) return false;
    if (i < s.size() && s[i] == '%') --i;  // not a conversion after all: a new one begins here
  }
  return true;
}

TerminfoEntry::TerminfoEntry(const char* term)
    : TerminfoEntry(term, TerminfoPlaces::fromEnvironment()) {}

TerminfoEntry::TerminfoEntry(const char* term, const TerminfoPlaces& places) {
  if (term == nullptr || *term == '\0' || !loadTerminfo(term, places, file_)) return;
  loaded_ = !file_.flag(kGenericFlag) && !file_.flag(kHardCopyFlag);
}

TerminalCaps TerminalCaps::ansi(int colors) {
  TerminalCaps caps;
  caps.takeDefaults(colors);
  return caps;
}

TerminalCaps::TerminalCaps(const TerminfoEntry& entry) {
  if (entry.loaded())
    takeFile(entry.file());
  else
    takeDefaults(kAnsiColors);
}

TerminalCaps TerminalCaps::fromTerminfo(const TerminfoEntry& entry) {
  return TerminalCaps(entry);
}

TerminalCaps TerminalCaps::fromFile(const TerminfoFile& file) {
  if (!file.loaded()) return ansi();
  TerminalCaps caps;
  caps.takeFile(file);
  return caps;
}

void TerminalCaps::takeDefaults(int colors) {
  for (int i = 0; i < kCapCount; ++i)
    if (kCaps[i].fallback) strings_[i] = kCaps[i].fallback;
  colors_ = colors;
  fillColors();
}

void TerminalCaps::takeFile(const TerminfoFile& file) {
  // The entry's strings; of the defaults only those kept where the entry lacks them. The
  // colour strings are expanded once, from the entry's formats.
  for (int i = 0; i < kCapCount; ++i) {
    const char* s =
        kCapIndex[i] >= 0 ? file.string(kCapIndex[i]) : file.extendedString(kCaps[i].name);
    if (s != nullptr && *s != '\0' && takesNumbersOnly(s)) {
      strings_[i] = removePadding(s);
      fromEntry_[i] = true;
    } else if (kCaps[i].kept) {
      strings_[i] = kCaps[i].fallback;
    }
  }
  // An entry without colours (a VT100) gets none: bold and blink say what they can.
  const int colors = file.number(kColorsNumber);
  const bool colourStrings = has(Cap::kSetaf) || has(Cap::kSetf);
  colors_ = colors > 0 && colourStrings ? colors : 0;
  bce_ = file.flag(kBackColorEraseFlag);
  lastCellScrolls_ = file.flag(kAutoMarginsFlag) && !file.flag(kPendingWrapFlag);
  fillColors();
}

TerminalCaps& TerminalCaps::set(Cap cap, std::string_view s) {
  strings_[static_cast<int>(cap)] = removePadding(s);
  fromEntry_[static_cast<int>(cap)] = !s.empty();
  fillColors();
  return *this;
}

TerminalCaps& TerminalCaps::setColors(int colors) {
  colors_ = colors > 0 ? colors : 0;
  fillColors();
  return *this;
}

TerminalCaps& TerminalCaps::setBackColorErase(bool bce) {
  bce_ = bce;
  return *this;
}

TerminalCaps& TerminalCaps::setLastCellScrolls(bool scrolls) {
  lastCellScrolls_ = scrolls;
  return *this;
}

void TerminalCaps::fillColors() {
  // setf/setb stand in only when the entry has them and lacks setaf/setab.
  bool pcForeground = !fromEntry(Cap::kSetaf) && fromEntry(Cap::kSetf);
  bool pcBackground = !fromEntry(Cap::kSetab) && fromEntry(Cap::kSetb);
  const std::string& fg = strings_[static_cast<int>(pcForeground ? Cap::kSetf : Cap::kSetaf)];
  const std::string& bg = strings_[static_cast<int>(pcBackground ? Cap::kSetb : Cap::kSetab)];
  for (int n = 0; n < 16; ++n) {
    int number = pcForeground ? kAnsiFromPc[n & 7] + (n & 8) : n;
    foreground_[n] = colors_ > 0 && !fg.empty() ? expandColour(fg, number) : std::string();
  }
  for (int n = 0; n < 8; ++n)
    background_[n] = colors_ > 0 && !bg.empty()
                         ? expandColour(bg, pcBackground ? kAnsiFromPc[n] : n)
                         : std::string();
}

std::string_view TerminalCaps::expand(Cap cap, long p1, long p2) const {
  const std::string& format = strings_[static_cast<int>(cap)];
  if (format.empty()) return {};
  const char* s = tparm(format.c_str(), p1, p2, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return s ? std::string_view(s) : std::string_view();
}

std::string_view TerminalCaps::cursorTo(int row, int column) const {
  const char* s = tparm(strings_[static_cast<int>(Cap::kCup)].c_str(), static_cast<long>(row),
                        static_cast<long>(column), 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return s ? std::string_view(s) : std::string_view();
}
