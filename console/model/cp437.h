// Code page 437 glyphs: every byte of the screen model as the Unicode character it shows on a
// PC, encoded in the locale's character encoding, or a plain ASCII stand-in where the locale
// cannot encode it. No byte of the model reaches the terminal raw: control bytes are glyphs too,
// and in an encoding other than UTF-8 a glyph whose bytes hold one from 0x80 to 0x9F (a C1
// control to an 8-bit terminal) is drawn as its stand-in.
#pragma once

#include <cstdint>
#include <string_view>

// The Unicode character code page 437 shows for byte b; byte 0 shows as a blank.
char32_t cp437ToUnicode(std::uint8_t b);
// A printable ASCII character that looks like byte b's glyph: '=' for the horizontal double
// line, '|' for the vertical lines, '+' for corners and junctions, '?' at worst.
char asciiStandIn(std::uint8_t b);
// Whether any of the bytes is one from 0x80 to 0x9F.
bool holdsC1Byte(std::string_view bytes);

struct Glyph {
  char bytes[7] = {};
  std::uint8_t size = 0;
  std::string_view view() const { return {bytes, size}; }
};

// The LC_CTYPE locale name the environment gives, taken as setlocale(LC_CTYPE, "") takes it:
// LC_ALL, else LC_CTYPE, else LANG, the first that is set and not empty; null when none is.
const char* environmentCtypeName(const char* lcAll, const char* lcCtype, const char* lang);
// Whether the environment's LC_CTYPE name (as environmentCtypeName gives it) is the C locale:
// none at all, "C" or "POSIX". Such a locale says nothing of what the terminal decodes.
bool localeNameIsC(const char* name);
// Whether the codeset part of a locale name (after '.', up to '@') is UTF-8, written in any
// case and with or without the hyphen, as in en_US.UTF-8, C.utf8 or de_DE.UTF-8@euro.
bool localeNameSaysUtf8(std::string_view name);

// The encoded glyph of every byte, worked out once.
class GlyphTable {
 public:
  // For the LC_CTYPE locale the environment names (see environmentCtypeName). A name whose
  // codeset says UTF-8 and the C locale are answered from the name alone, without loading the
  // locale's data; any other name is put in force with setlocale and asked for its encoding.
  // The table is forCurrentLocale's, or one of the two constant ones below.
  static const GlyphTable& forEnvironmentLocale();
  // Whether the environment's LC_CTYPE locale is the C locale (see localeNameIsC).
  static bool environmentLocaleIsC();
  // For the LC_CTYPE locale now in force: UTF-8 directly, other encodings through wcrtomb. An
  // 8-bit encoding's table is one kept here for the rest of the run, which the next call for
  // such a locale works out anew.
  static const GlyphTable& forCurrentLocale();
  // The tables of UTF-8 and of the ASCII stand-ins, which never change.
  static const GlyphTable& utf8();
  static const GlyphTable& ascii();

  const Glyph& operator[](std::uint8_t b) const { return glyphs_[b]; }

 private:
  GlyphTable() = default;
  constexpr explicit GlyphTable(Glyph (*glyphOf)(std::uint8_t));
  // Each glyph the locale in force encodes in bytes a terminal may be sent; the others are left.
  void encodeInCurrentLocale();

  Glyph glyphs_[256];
};
