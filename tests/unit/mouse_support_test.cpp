// When the programs may ask for mouse reports: from the terminfo entry, from TERM, and never
// with MENU_MOUSE=0.
#include "console/term/terminfo/mouse_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The capabilities of a terminfo entry, or the ANSI defaults when there is none.
TerminalCaps capsOf(const char* term) {
  const TerminfoEntry entry(term);
  EXPECT_TRUE(term == nullptr || entry.loaded()) << "no terminfo entry " << term;
  return TerminalCaps::fromTerminfo(entry);
}

TEST(MouseSupport, EntriesWithAMouse) {
  struct Case {
    const char* term;
    bool mouse;
  };
  // xterm describes its mouse with both kmous and XM; screen, tmux, rxvt and the Linux console
  // (clicks through gpm, in the X10 form) with kmous; vt100, vt220 and dumb have none.
  const Case cases[] = {{"xterm-256color", true}, {"xterm", true},  {"screen", true},
                        {"tmux-256color", true},  {"linux", true},  {"rxvt-unicode", true},
                        {"vt100", false},         {"vt220", false}, {"dumb", false}};
  for (const Case& c : cases)
    EXPECT_EQ(mouseReportingWanted(nullptr, "unknown", capsOf(c.term)), c.mouse) << c.term;
  EXPECT_FALSE(mouseReportingWanted(nullptr, nullptr, TerminalCaps::ansi()));
}

TEST(MouseSupport, XtermLikeNames) {
  for (const char* term :
       {"xterm", "xterm-256color", "xterm-kitty", "rxvt-unicode-256color", "screen.xterm-256color",
        "tmux-256color", "st-256color", "foot", "alacritty", "gnome-256color", "putty-256color"})
    EXPECT_TRUE(xtermLikeTerm(term)) << term;
  // A family name must stand alone or before a '-' or '.': "stterm" and "footer" are not "st" and
  // "foot"; the Linux console and the plain VTs are not xterm-like by name.
  for (const char* term : {"", "linux", "vt100", "vt220", "dumb", "ansi", "stterm", "footer",
                           "xtermx", "sun", "cons25", "XTERM"})
    EXPECT_FALSE(xtermLikeTerm(term)) << term;
}

TEST(MouseSupport, MenuMouseZeroAlwaysWins) {
  const TerminalCaps xterm = capsOf("xterm-256color");
  const TerminalCaps none = TerminalCaps::ansi();
  struct Case {
    const char* menuMouse;
    const char* term;
    const TerminalCaps& caps;
    bool wanted;
  };
  const Case cases[] = {
      {nullptr, "xterm-256color", xterm, true},
      {nullptr, "st-256color", none, true},
      {nullptr, "vt100", none, false},
      {nullptr, nullptr, none, false},
      {nullptr, nullptr, xterm, true},
      {"0", "xterm-256color", xterm, false},
      {"0", "st-256color", none, false},
      {"1", "xterm-256color", xterm, true},
      {"1", "vt100", none, false},
      {"", "xterm-256color", xterm, true},
      {"00", "xterm", xterm, true},
      {"no", "xterm", xterm, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mouseReportingWanted(c.menuMouse, c.term, c.caps), c.wanted)
        << (c.menuMouse ? c.menuMouse : "(unset)") << " " << (c.term ? c.term : "(no TERM)");
}

}  // namespace
