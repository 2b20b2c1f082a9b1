// How an attribute of the screen model shows on a terminal: PC colour k is ANSI colour
// kAnsiFromPc[k mod 8], plus 8 for k from 8 to 15 on a terminal with 16 colours or more;
// with fewer, a bright foreground is shown bold. Bit 7 of the attribute blinks. A terminal without
// colours keeps its own (-1) and shows only bold and blink.
#pragma once

#include <cstdint>

// PC colour n as an ANSI colour number, and ANSI colour n as a PC one: red and blue change places,
// and so do yellow (brown) and cyan.
inline constexpr int kAnsiFromPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct AnsiAttr {
  int fg = -1, bg = -1;  // ANSI colour numbers; -1 is the terminal's default
  bool bold = false, blink = false;
  friend constexpr bool operator==(const AnsiAttr&, const AnsiAttr&) = default;
};

constexpr AnsiAttr ansiAttr(std::uint8_t attr, bool brightColors, bool colours = true) {
  AnsiAttr a;
  const int fg = attr & 15;
  a.fg = kAnsiFromPc[fg & 7];
  if (fg & 8) {
    if (brightColors)
      a.fg += 8;
    else
      a.bold = true;
  }
  a.bg = kAnsiFromPc[(attr >> 4) & 7];
  a.blink = (attr & 0x80) != 0;
  if (!colours) a.fg = a.bg = -1;
  return a;
}
