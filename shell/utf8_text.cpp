/*
 * Decodes and encodes UTF-8 one character at a time and judges whether a whole text is UTF-8. The
 * judging walks the text by the lengths the decoder returns, stepping over ASCII itself because
 * the decoder answers 0 for it. No state is kept between calls.
 */
#include "shell/utf8_text.h"

#include <cstdint>

std::size_t utf8Sequence(std::string_view bytes, char32_t& c) {
  if (bytes.empty()) return 0;
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  std::size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;
  // C0 and C1 could only begin overlong forms, and F5 and above only values past U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<std::uint8_t>(bytes[i]);
    if ((b & 0xC0) != 0x80) return 0;
    // E2 82 AC builds up as 2, 0x82, 0x20AC.
    value = (value << 6) | (b & 0x3F);
  }
  // E0 80 80 has the right shape but gives 0, below the least value for three bytes. c is stored
  // only after this test.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  c = value;
  return length;
}

// The value is encoded as given, without a range check; U+00E9 becomes C3 A9.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Valid UTF-8 with at least one character beyond ASCII: the file was written in UTF-8.
bool writtenInUtf8(std::string_view text) {
  bool beyondAscii = false;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t c = 0;
    const std::size_t n = utf8Sequence(text.substr(i), c);
    if (n == 0) return false;
    beyondAscii = true;
    i += n;
  }
  return beyondAscii;
}
