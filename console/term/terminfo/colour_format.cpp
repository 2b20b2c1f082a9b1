// Colour formats expanded for one colour number.
#include "console/term/terminfo/colour_format.h"

#include <term.h>

std::string expandColour(const std::string& format, int number) {
  for (const KnownColourFormat& known : kKnownColourFormats) {
    if (format != known.format || number < 0 || number > 15) continue;
    const bool high = number >= 8 && !known.high.empty();
    std::string out(high ? known.high : known.low);
    const int shown = high ? number - 8 : number;
    if (shown >= 10) out += static_cast<char>('0' + shown / 10);
    out += static_cast<char>('0' + shown % 10);
    out += 'm';
    return out;
  }
  // tparm keeps its result in its own buffer and does not change the format.
  const char* s = tparm(format.c_str(), static_cast<long>(number), 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return s ? std::string(s) : std::string();
}
