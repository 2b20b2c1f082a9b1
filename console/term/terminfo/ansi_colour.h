// How an attribute of the screen model shows on a terminal: PC colour k is ANSI colour
// kAnsiFromPc[k mod 8], plus 8 for k from 8 to 15 on a terminal with 16 colours or more;
// with fewer, a bright foreground is shown bold. Bit 7 of the attribute blinks. A terminal without
// colours keeps its own (-1) and shows only bold and blink.
#pragma once

#include <bit>
#include <cstdint>

// PC colour n as an ANSI colour number, and ANSI colour n as a PC one: red and blue change places,
// and so do yellow (brown) and cyan.
inline constexpr int kAnsiFromPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// How a cell looks on the terminal: its ANSI colours, bold and blink, which one select graphic
// rendition (SGR) sequence sets. Four bytes that compare as one word.
struct AnsiLook {
  std::int8_t fg = -1, bg = -1;  // ANSI colour numbers; -1 is the terminal's default
  bool bold = false, blink = false;
  friend constexpr bool operator==(const AnsiLook& a, const AnsiLook& b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  }
};
static_assert(sizeof(AnsiLook) == 4);

constexpr AnsiLook ansiLook(std::uint8_t attr, bool brightColors, bool colours = true) {
  AnsiLook a;
  const int fg = attr & 15;
  a.fg = static_cast<std::int8_t>(kAnsiFromPc[fg & 7] + (fg & 8 && brightColors ? 8 : 0));
  a.bold = (fg & 8) != 0 && !brightColors;
  a.bg = static_cast<std::int8_t>(kAnsiFromPc[(attr >> 4) & 7]);
  a.blink = (attr & 0x80) != 0;
  if (!colours) a.fg = a.bg = -1;
  return a;
}
