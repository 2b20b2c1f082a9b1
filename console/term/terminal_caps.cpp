// The capability table: terminfo strings with their ANSI defaults, and the colour strings
// worked out once so that a frame only looks them up.
#include "console/term/terminal_caps.h"

#include <cstring>

#include <term.h>

// term.h defines macros for every capability name; none of them is wanted here.
#undef lines
#undef columns
#undef bell

namespace {

struct CapInfo {
  const char* name;
  const char* fallback;  // terminfo syntax; null when the capability has no default of its own
};

// In the order of Cap.
constexpr CapInfo kCaps[kCapCount] = {
    {"cup", "\x1b[%i%p1%d;%p2%dH"},
    {"setaf", "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m"},
    {"setab", "\x1b[4%p1%dm"},
    {"setf", nullptr},
    {"setb", nullptr},
    {"blink", "\x1b[5m"},
    {"bold", "\x1b[1m"},
    {"sgr0", "\x1b[m"},
    {"civis", "\x1b[?25l"},
    {"cnorm", "\x1b[?25h"},
    {"clear", "\x1b[H\x1b[2J"},
    {"el", "\x1b[K"},
    {"bel", "\x07"},
};

// ANSI colour n and PC colour n are each other's image under this table.
constexpr int kAnsiFromPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool isPaddingChar(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '*' || c == '/';
}

std::string expand(const std::string& format, long p1, long p2 = 0) {
  // tparm keeps its result in its own buffer and does not change the format.
  const char* s = tparm(format.c_str(), p1, p2, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return s ? std::string(s) : std::string();
}

}  // namespace

const char* capName(Cap cap) {
  return kCaps[static_cast<int>(cap)].name;
}

std::string removePadding(std::string_view s) {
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

TerminfoEntry::TerminfoEntry(const char* term, int fd) {
  if (term == nullptr || *term == '\0') return;
  int status = 0;
  loaded_ = setupterm(term, fd, &status) == 0 && status == 1;
}

TerminfoEntry::~TerminfoEntry() {
  if (loaded_ && cur_term != nullptr) del_curterm(cur_term);
}

TerminalCaps TerminalCaps::ansi(int colors) {
  TerminalCaps caps;
  for (int i = 0; i < kCapCount; ++i)
    if (kCaps[i].fallback) caps.strings_[i] = kCaps[i].fallback;
  caps.colors_ = colors;
  caps.fillColors();
  return caps;
}

TerminalCaps TerminalCaps::fromTerminfo(const TerminfoEntry& entry) {
  TerminalCaps caps = ansi();
  if (!entry.loaded()) return caps;
  for (int i = 0; i < kCapCount; ++i) {
    const char* s = tigetstr(kCaps[i].name);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1) || *s == '\0') continue;
    caps.strings_[i] = removePadding(s);
    caps.fromEntry_[i] = true;
  }
  int colors = tigetnum("colors");
  caps.colors_ = colors >= 0 ? colors : 8;
  caps.lastCellScrolls_ = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  caps.fillColors();
  return caps;
}

void TerminalCaps::fillColors() {
  // setf/setb stand in only when the entry has them and lacks setaf/setab.
  bool pcForeground = !fromEntry(Cap::kSetaf) && fromEntry(Cap::kSetf);
  bool pcBackground = !fromEntry(Cap::kSetab) && fromEntry(Cap::kSetb);
  const std::string& fg = strings_[static_cast<int>(pcForeground ? Cap::kSetf : Cap::kSetaf)];
  const std::string& bg = strings_[static_cast<int>(pcBackground ? Cap::kSetb : Cap::kSetab)];
  for (int n = 0; n < 16; ++n) {
    int number = pcForeground ? kAnsiFromPc[n & 7] + (n & 8) : n;
    foreground_[n] = expand(fg, number);
  }
  for (int n = 0; n < 8; ++n) background_[n] = expand(bg, pcBackground ? kAnsiFromPc[n] : n);
}

std::string_view TerminalCaps::cursorTo(int row, int column) const {
  const char* s = tparm(strings_[static_cast<int>(Cap::kCup)].c_str(), static_cast<long>(row),
                        static_cast<long>(column), 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return s ? std::string_view(s) : std::string_view();
}
