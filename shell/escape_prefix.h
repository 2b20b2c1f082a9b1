// Esc as a prefix in the menu's key loop, for keyboards and terminals that give no Alt or no
// function keys (a multiplexer inside a terminal that sends Alt-x as the character 0xF8, a desktop
// that takes F1 and F10, a serial or phone terminal): Esc and then, within a second, x or X is
// ALT-X, and Esc and then a digit 1 to 9 or 0 is F1 to F10, as Alt-1 to Alt-0 are. Times are the
// moments the keys were pressed, so the rule is decided from its inputs alone.
#pragma once

#include <cstdint>

// A lone Esc means nothing in the menu, so it may wait this long for the bytes of a key that a
// slow link holds apart from it.
inline constexpr int kMenuLoneEscapeWaitMs = 250;

class EscapePrefix {
 public:
  // How long after Esc its second key still counts.
  static constexpr long kWindowMs = 1000;

  // An ordinary key pressed at atMs: the scan code of the extended key it completes with the
  // Esc before it, or 0 when it is an ordinary key to drop. An Esc starts the prefix unless it
  // is the second key of one.
  std::uint8_t ordinaryKey(std::uint8_t key, long atMs);
  // An extended key ends any prefix; gives the scan code the menu acts on (Alt-1 to Alt-0 are
  // F1 to F10).
  std::uint8_t extendedKey(std::uint8_t scanCode);

 private:
  bool armed_ = false;
  long escapeMs_ = 0;
};
