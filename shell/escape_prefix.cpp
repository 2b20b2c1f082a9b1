// The Esc prefix's one rule: the key right after an Esc, within the window, decides.
#include "shell/escape_prefix.h"

#include "console/model/scan_codes.h"

namespace {

// F1 to F10 for the digits 1 to 9 and 0, as the keys lie on the keyboard; 0 for other keys.
std::uint8_t functionKeyForDigit(std::uint8_t key) {
  if (key >= '1' && key <= '9') return static_cast<std::uint8_t>(scan::kF1 + (key - '1'));
  if (key == '0') return scan::kF10;
  return 0;
}

}  // namespace

std::uint8_t EscapePrefix::ordinaryKey(std::uint8_t key, long atMs) {
  const bool inWindow = armed_ && atMs - escapeMs_ <= kWindowMs;
  armed_ = false;
  if (key == 27) {
    // A second Esc ends the prefix without starting another.
    if (!inWindow) {
      armed_ = true;
      escapeMs_ = atMs;
    }
    return 0;
  }
  if (!inWindow) return 0;
  // Only the ASCII letter: a character with the eighth bit set is a character.
  if (key == 'x' || key == 'X') return scan::kAltX;
  return functionKeyForDigit(key);
}

std::uint8_t EscapePrefix::extendedKey(std::uint8_t scanCode) {
  armed_ = false;
  if (scanCode >= scan::kAlt1 && scanCode <= scan::kAlt1 + 9)
    return static_cast<std::uint8_t>(scan::kF1 + (scanCode - scan::kAlt1));
  return scanCode;
}
