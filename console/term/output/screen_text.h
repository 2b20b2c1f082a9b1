// The screen model as lines of text, for a pipe or a terminal that is not taken over: each of
// the 25 rows as the glyphs of its 80 cells, then a line end. With colours, every change of
// attribute goes out as the terminal's escapes, mapped as the renderer maps them, and each row
// ends in plain attributes; without, the blanks at the end of each row are left out.
#pragma once

#include <string>

#include "console/model/cp437.h"
#include "console/model/screen.h"
#include "console/term/terminfo/terminal_caps.h"

// Appends the screen to out; colours is null for plain text.
void appendScreenText(const Screen& screen, const GlyphTable& glyphs, const TerminalCaps* colours,
                      std::string& out);
