// How the screen model's attributes look on the terminal, and what one cell of the terminal
// shows. Every cell of every frame asks for its look, so the look of each of the 256 attributes
// is worked out at compile time for each kind of terminal (colours or none, bright foregrounds
// or bold ones) and for plain frames, which keep the terminal's default look throughout.
#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>

#include "console/model/screen.h"
#include "console/term/terminfo/ansi_colour.h"

// The look a terminal has after its attributes are reset: its own colours, neither bold nor
// blinking.
inline constexpr AnsiLook kDefaultLook{};

// Byte 0 shows as a blank too.
constexpr bool isBlank(std::uint8_t ch) {
  return ch == 0 || ch == ' ';
}

// What one cell of the terminal shows: the model byte and the look it was drawn in, a blank as a
// space in its background alone, since a blank shows nothing else. Four bytes: two cells show the
// same exactly when all four are equal.
struct ShownCell {
  std::uint8_t ch;
  std::int8_t fg, bg;  // as in AnsiLook
  std::uint8_t flags;  // kBold, kBlink
  static constexpr std::uint8_t kBold = 1, kBlink = 2;

  static constexpr ShownCell of(std::uint8_t ch, const AnsiLook& look) {
    if (isBlank(ch)) return glyph(' ', AnsiLook{-1, look.bg, false, false});
    return glyph(ch, look);
  }
  // A cell known not to be blank.
  static constexpr ShownCell glyph(std::uint8_t ch, const AnsiLook& look) {
    const int flags = (look.bold ? kBold : 0) | (look.blink ? kBlink : 0);
    return {ch, look.fg, look.bg, static_cast<std::uint8_t>(flags)};
  }
  constexpr AnsiLook look() const {
    return AnsiLook{fg, bg, (flags & kBold) != 0, (flags & kBlink) != 0};
  }
  // Whether the two show in the same look, whatever their bytes.
  constexpr bool sameLook(const ShownCell& other) const {
    return fg == other.fg && bg == other.bg && flags == other.flags;
  }
  friend constexpr bool operator==(const ShownCell& a, const ShownCell& b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  }
};
static_assert(sizeof(ShownCell) == 4 && std::is_trivial_v<ShownCell>);

// The looks of the 256 attributes on one kind of terminal, indexed by attribute.
struct AttributeLooks {
  const AnsiLook* look;    // a glyph's
  const ShownCell* glyph;  // how a glyph shows, but for its byte (0 here)
  const ShownCell* blank;  // how a blank shows

  // The looks with colours or without, with bright foregrounds or bold ones.
  static AttributeLooks onTerminal(bool brightColors, bool colours);
  // Every attribute in the default look.
  static AttributeLooks plain();

  // How the model's cell shows on the terminal.
  ShownCell shown(Cell cell) const {
    if (isBlank(cell.ch)) return blank[cell.attr];
    ShownCell shown = glyph[cell.attr];
    shown.ch = cell.ch;
    return shown;
  }
};
