// The start-up question to the terminal: what TERM and the locale cannot say. Written just
// before the first frame, which overwrites it: on row 2, column 1, the character U+00E9 as its
// two UTF-8 bytes (C3 A9, printable on an 8-bit terminal, neither byte a C1 control), a repeat
// of it twice (ESC [ 2 b) and a cursor position request (ESC [ 6 n). The column of the report
// tells the four cases apart:
//
//   column 4  decodes UTF-8, repeats the glyph of two bytes
//   column 2  decodes UTF-8, does not repeat it (no repeat, or one of ASCII only)
//   column 5  8-bit, repeats the last byte (every glyph there is one byte)
//   column 3  8-bit, no repeat
//
// The report is never on row 1, whose form (ESC [ 1 ; 2 R) is also a key.
#pragma once

#include <string_view>

#include "console/model/text.h"
#include "console/term/output/renderer.h"
#include "console/term/terminfo/terminal_caps.h"

inline constexpr int kProbeRow = 2;     // 1-based, as the report counts
inline constexpr int kProbeColumn = 1;  // where the probe's character goes
inline constexpr int kProbeWaitMs = 150;

// Whether the terminal can be asked: TERM is set, not dumb, its entry (when there is one) is
// neither hard-copy nor generic and can move the cursor. An unknown TERM is taken as ANSI.
bool terminalCanAnswer(const char* term, const TerminfoEntry& entry, const TerminalCaps& caps);

// The probe's bytes for this terminal.
Text<32> probeBytes(const TerminalCaps& caps);

struct ProbeAnswer {
  bool known = false;  // the report is an answer the probe can give
  bool utf8 = false;   // the terminal decodes UTF-8
  Renderer::Repeat repeat = Renderer::Repeat::kSingleByte;
};
// What a cursor position report (1-based row and column) says, as an answer to the probe.
ProbeAnswer readProbeAnswer(int row, int column);
