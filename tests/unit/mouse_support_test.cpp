// When the programs may ask for mouse reports: from the terminfo entry, from TERM, and never
// with MENU_MOUSE=0.
#include "console/term/mouse_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(MouseSupport, EntriesWithAMouse) {
  struct Case {
    const char* term;
    bool mouse;
  };
  // xterm describes its mouse with both kmous and XM; screen, tmux, rxvt and the Linux console
  // (clicks through gpm, in the X10 form) with kmous; vt100 and dumb have none.
  const Case cases[] = {{"xterm-256color", true}, {"xterm", true},  {"screen", true},
                        {"tmux-256color", true},  {"linux", true},  {"rxvt-unicode", true},
                        {"vt100", false},         {"vt220", false}, {"dumb", false}};
  for (const Case& c : cases) {
    TerminfoEntry entry(c.term, STDOUT_FILENO);
    ASSERT_TRUE(entry.loaded()) << "no terminfo entry " << c.term;
    EXPECT_EQ(entryHasMouse(entry), c.mouse) << c.term;
  }
  EXPECT_FALSE(entryHasMouse(TerminfoEntry(nullptr, STDOUT_FILENO)));
  EXPECT_FALSE(entryHasMouse(TerminfoEntry("no-such-terminal", STDOUT_FILENO)));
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
  struct Case {
    const char* menuMouse;
    const char* term;
    bool entryMouse;
    bool wanted;
  };
  const Case cases[] = {
      {nullptr, "xterm-256color", true, true},
      {nullptr, "linux", true, true},
      {nullptr, "st-256color", false, true},
      {nullptr, "vt100", false, false},
      {nullptr, nullptr, false, false},
      {nullptr, nullptr, true, true},
      {"0", "xterm-256color", true, false},
      {"0", "st-256color", false, false},
      {"1", "xterm-256color", true, true},
      {"1", "vt100", false, false},
      {"", "xterm-256color", true, true},
      {"00", "xterm", true, true},
      {"no", "xterm", true, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(mouseReportingWanted(c.menuMouse, c.term, c.entryMouse), c.wanted)
        << (c.menuMouse ? c.menuMouse : "(unset)") << " " << (c.term ? c.term : "(no TERM)") << " "
        << c.entryMouse;
}

}  // namespace
