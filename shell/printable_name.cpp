/*
 * Walks the name left to right, copying each UTF-8 character whole and judging other bytes singly;
 * a C1 control written as two bytes, C2 85, gives one '?', not two.
 */
#include "shell/printable_name.h"

#include "shell/utf8_text.h"

std::string printableName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    char32_t c = 0;
    if (const std::size_t n = utf8Sequence(name.substr(i), c); n > 0) {
      if (c >= 0x80 && c <= 0x9F)
        out += '?';
      else
        out.append(name.substr(i, n));
      i += n;
      continue;
    }
    const auto b = static_cast<unsigned char>(name[i++]);
    out += b < 32 || b == 127 || (b >= 0x80 && b <= 0x9F) ? '?' : static_cast<char>(b);
  }
  return out;
}
