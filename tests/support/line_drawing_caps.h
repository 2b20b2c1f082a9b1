// xterm's line-drawing capabilities, the ones the test terminal emulator follows: ESC ( 0
// selects the set, ESC ( B leaves it, and its sgr0 leaves it as well.
#pragma once

#include "console/term/terminfo/terminal_caps.h"

inline void setXtermLineDrawing(TerminalCaps& caps) {
  caps.set(Cap::kSmacs, "\x1b(0")
      .set(Cap::kRmacs, "\x1b(B")
      .set(Cap::kSgr0, "\x1b(B\x1b[m")
      .set(Cap::kAcsc, "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
}
