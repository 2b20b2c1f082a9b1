// Mouse support of the terminal: from its terminfo entry, or from its name.
#include "console/term/terminfo/mouse_support.h"

namespace {

// Terminal families that implement modes 1000 and 1006 (or fall back to the X10 form); a TERM
// is one of them when it is the name itself or the name followed by '-' or '.' and a variant
// (xterm-256color, screen.xterm-256color).
constexpr std::string_view kXtermLike[] = {"xterm",   "rxvt",    "urxvt",     "screen", "tmux",
                                           "st",      "foot",    "alacritty", "kitty",  "gnome",
                                           "vte",     "konsole", "putty",     "mintty", "iterm2",
                                           "wezterm", "mlterm",  "contour",   "ghostty"};

}  // namespace

bool xtermLikeTerm(std::string_view term) {
  for (std::string_view family : kXtermLike) {
    if (!term.starts_with(family)) continue;
    if (term.size() == family.size()) return true;
    if (const char next = term[family.size()]; next == '-' || next == '.') return true;
  }
  return false;
}

bool mouseReportingWanted(const char* menuMouse, const char* term, const TerminalCaps& caps) {
  if (menuMouse != nullptr && std::string_view(menuMouse) == "0") return false;
  if (caps.has(Cap::kKmous) || caps.has(Cap::kXm)) return true;
  return term != nullptr && xtermLikeTerm(term);
}
