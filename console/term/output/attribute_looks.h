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

// What one cell of the terminal shows: the look it was drawn in and the model byte, a blank as a
// space in its background alone, since a blank shows nothing else. One word, so that two cells
// show the same exactly when their words are equal.
struct ShownCell {
  std::uint64_t word;  // the look's four bytes, then the byte
  static constexpr ShownCell of(std::uint8_t ch, const AnsiLook& look) {
    if (isBlank(ch)) return glyph(' ', AnsiLook{-1, look.bg, false, false});
    return glyph(ch, look);
  }
  // A cell known not to be blank.
  static constexpr ShownCell glyph(std::uint8_t ch, const AnsiLook& look) {
    return {std::bit_cast<std::uint32_t>(look) | std::uint64_t{ch} << 32};
  }
  constexpr std::uint8_t ch() const { return static_cast<std::uint8_t>(word >> 32); }
  constexpr AnsiLook look() const {
    return std::bit_cast<AnsiLook>(static_cast<std::uint32_t>(word));
  }
  friend bool operator==(const ShownCell&, const ShownCell&) = default;
};
static_assert(sizeof(ShownCell) == 8 && std::is_trivial_v<ShownCell>);

// The looks of the 256 attributes on one kind of terminal, indexed by attribute.
struct AttributeLooks {
  const AnsiLook* look;    // a glyph's
  const ShownCell* blank;  // how a blank shows

  // The looks with colours or without, with bright foregrounds or bold ones.
  static AttributeLooks onTerminal(bool brightColors, bool colours);
  // Every attribute in the default look.
  static AttributeLooks plain();

  // How the model's cell shows on the terminal.
  ShownCell shown(Cell cell) const {
    return isBlank(cell.ch) ? blank[cell.attr] : ShownCell::glyph(cell.ch, look[cell.attr]);
  }
};
