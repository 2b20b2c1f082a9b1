// The terminal's line-drawing set (the VT100 special graphics), for the frames where no encoding
// at hand has their glyphs: the code page's lines, single and double, as the set's single lines,
// corners and tees. A terminfo entry says which byte shows each of them (acsc) and how to switch
// the set on and off (smacs, rmacs).
#pragma once

#include <cstdint>
#include <string_view>

#include "console/term/terminfo/terminal_caps.h"

// The VT100 name of the line-drawing character that stands for a code page 437 line, corner,
// tee or cross ('q' a horizontal line, 'x' a vertical one, 'l' 'k' 'm' 'j' the corners, 't' 'u'
// 'v' 'w' the tees, 'n' the cross); 0 for any other byte.
char lineDrawingName(std::uint8_t b);

// The byte the terminal shows that character for, as its acsc string pairs them; 0 when the
// string has no pair for it.
char lineDrawingByte(std::string_view acsc, char name);

// Whether the entry has the set: the strings that switch it on and off (smacs, rmacs) and the
// pairs (acsc).
bool hasLineDrawingSet(const TerminalCaps& caps);

// Whether the entry's attribute reset (sgr0) switches the set off too: it holds the entry's
// rmacs.
bool sgr0EndsLineDrawing(const TerminalCaps& caps);
