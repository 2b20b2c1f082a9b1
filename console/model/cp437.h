// Code page 437 glyphs: every byte of the screen model as the Unicode character it shows on a
// PC, encoded in the locale's character encoding, or a plain ASCII stand-in where the locale
// cannot encode it. No byte of the model reaches the terminal raw: control bytes are glyphs too.
#pragma once

#include <cstdint>
#include <string_view>

// The Unicode character code page 437 shows for byte b; byte 0 shows as a blank.
char32_t cp437ToUnicode(std::uint8_t b);
// A printable ASCII character that looks like byte b's glyph: '=' for the horizontal double
// line, '|' for the vertical lines, '+' for corners and junctions, '?' at worst.
char asciiStandIn(std::uint8_t b);

struct Glyph {
  char bytes[7] = {};
  std::uint8_t size = 0;
  std::string_view view() const { return {bytes, size}; }
};

// The encoded glyph of every byte, worked out once.
class GlyphTable {
 public:
  // For the LC_CTYPE locale now in force: UTF-8 directly, other encodings through wcrtomb.
  static GlyphTable forCurrentLocale();
  static GlyphTable utf8();
  static GlyphTable ascii();

  const Glyph& operator[](std::uint8_t b) const { return glyphs_[b]; }

 private:
  Glyph glyphs_[256];
};
