// The look tables themselves, filled in by the compiler.
#include "console/term/output/attribute_looks.h"

namespace {

// The looks of the 256 attributes on every kind of terminal, and in plain frames.
struct LooksOfEveryKind {
  AnsiLook look[2][2][256];    // [bright colours][colours][attribute]
  ShownCell glyph[2][2][256];  // the same as shown, for a glyph and for a blank
  ShownCell blank[2][2][256];
  AnsiLook plainLook[256];
  ShownCell plainGlyph[256];
  ShownCell plainBlank[256];
};

constexpr LooksOfEveryKind makeLooks() {
  LooksOfEveryKind t{};
  for (int attr = 0; attr < 256; ++attr) {
    for (int bright = 0; bright < 2; ++bright) {
      for (int colours = 0; colours < 2; ++colours) {
        const AnsiLook look = ansiLook(static_cast<std::uint8_t>(attr), bright != 0, colours != 0);
        t.look[bright][colours][attr] = look;
        t.glyph[bright][colours][attr] = ShownCell::glyph(0, look);
        t.blank[bright][colours][attr] = ShownCell::of(' ', look);
      }
    }
    t.plainLook[attr] = kDefaultLook;
    t.plainGlyph[attr] = ShownCell::glyph(0, kDefaultLook);
    t.plainBlank[attr] = ShownCell::of(' ', kDefaultLook);
  }
  return t;
}

constexpr LooksOfEveryKind kLooks = makeLooks();

}  // namespace

AttributeLooks AttributeLooks::onTerminal(bool brightColors, bool colours) {
  return {kLooks.look[brightColors][colours], kLooks.glyph[brightColors][colours],
          kLooks.blank[brightColors][colours]};
}

AttributeLooks AttributeLooks::plain() {
  return {kLooks.plainLook, kLooks.plainGlyph, kLooks.plainBlank};
}
