// Code page 437's box characters by what they join, as the line-drawing set's names.
#include "console/term/output/line_drawing.h"

namespace {

// Bytes 0xB3 to 0xDA: the lines, corners, tees and crosses, single and double.
constexpr char kBoxNames[] =
    "xuuukkuxkjjjk"  // B3-BF  │┤╡╢╖╕╣║╗╝╜╛┐
    "mvwtqntt"       // C0-C7  └┴┬├─┼╞╟
    "mlvwtqnv"       // C8-CF  ╚╔╩╦╠═╬╧
    "vwwmmllnnjl";   // D0-DA  ╨╤╥╙╘╒╓╫╪┘┌
static_assert(sizeof kBoxNames - 1 == 0xDA - 0xB3 + 1);

}  // namespace

char lineDrawingName(std::uint8_t b) {
  if (b < 0xB3 || b > 0xDA) return 0;
  return kBoxNames[b - 0xB3];
}

char lineDrawingByte(std::string_view acsc, char name) {
  if (name == 0) return 0;
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
    if (acsc[i] == name) return acsc[i + 1];
  return 0;
}

bool hasLineDrawingSet(const TerminalCaps& caps) {
  return caps.has(Cap::kSmacs) && caps.has(Cap::kRmacs) && caps.has(Cap::kAcsc);
}

bool sgr0EndsLineDrawing(const TerminalCaps& caps) {
  return caps.get(Cap::kSgr0).find(caps.get(Cap::kRmacs)) != std::string_view::npos;
}
