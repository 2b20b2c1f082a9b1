// The strings that put the terminal into the state the frames are drawn in and give it back,
// worked out from its capabilities, its height and whether the frames ask for mouse reports.
// They are prepared ahead, so that giving the terminal back can be written from anywhere, a
// signal handler included.
#pragma once

#include <string_view>

#include "console/model/text.h"
#include "console/term/terminfo/terminal_caps.h"

struct TerminalResets {
  // The Meta-key mode (send Meta as an ESC prefix) saved and set, once per take-over, and put
  // back as it was found.
  static constexpr std::string_view kMetaSet = "\x1b[?1036s\x1b[?1036h";
  static constexpr std::string_view kMetaRestore = "\x1b[?1036r";

  TerminalResets(const TerminalCaps& caps, int rows, bool mouseReporting);

  // The drawing state, each part only where the terminal has it: whole-screen scroll region,
  // origin and insert mode off, the normal character set in G0 and the line-drawing set in G1,
  // auto-wrap on, the normal screen, and what a program may have switched on (keypad transmit,
  // mouse tracking, bracketed paste) off.
  Text<160> drawState;
  // What a take-over sends after the Meta-key mode: mouse reporting on, when the frames ask for
  // it.
  std::string_view mouseOn;
  // Plain attributes and the cursor shown, then: while the frames own the terminal, the
  // Meta-key mode put back and the frames' own mouse reporting off; while a program has it (or
  // before the first frame), keypad, mouse tracking and bracketed paste off and the normal
  // screen.
  Text<160> restoreOwned;
  Text<160> restoreUnowned;
  // The resets of both states in one string, for a path that cannot know which holds (a crash).
  Text<160> restoreAnyState;
};
