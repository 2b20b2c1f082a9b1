// Key strings from terminfo. The entry is the terminal's own word on what its keys send, so its
// strings are added after the built-in ones and win where they differ.
#include "console/term/terminfo_keys.h"

#include <term.h>

#include <cstddef>
#include <cstring>

namespace {

// The string capability, or null when the entry lacks it.
const char* keyString(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1) || s[0] == '\0') return nullptr;
  return s;
}

// kf<n>, n from 0 to 99; the name is built by hand, as this runs some sixty times at start-up.
const char* functionKeyString(int n) {
  char name[5] = {'k', 'f'};
  std::size_t at = 2;
  if (n >= 10) name[at++] = static_cast<char>('0' + n / 10);
  name[at++] = static_cast<char>('0' + n % 10);
  name[at] = '\0';
  return keyString(name);
}

void add(KeyDecoder& decoder, const char* s, unsigned char code) {
  // A single control byte (some entries give kdch1 as DEL) stays an ordinary key.
  if (s != nullptr && code != 0) decoder.addSequence(s, code);
}

// What kf<n> (n >= 13) means. Entries with 24 or more keys follow the xterm layout: groups of
// twelve for Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift. Smaller ones (Linux console, rxvt, VT220)
// number F1..F20 and up, and there Shift+F3..F12 sends F13..F22.
unsigned char shiftedFunctionKey(int n, int highest) {
  if (highest >= 24) {
    static constexpr KeyModifier kGroups[] = {KeyModifier::kShift, KeyModifier::kCtrl,
                                              KeyModifier::kCtrl, KeyModifier::kAlt,
                                              KeyModifier::kAlt};
    const int group = (n - 13) / 12;
    if (group >= 5) return 0;
    return functionKeyScanCode((n - 13) % 12 + 1, kGroups[group]);
  }
  if (n > 22) return 0;
  return functionKeyScanCode(n - 10, KeyModifier::kShift);
}

}  // namespace

void addTerminfoKeys(KeyDecoder& decoder) {
  if (cur_term == nullptr) return;

  static constexpr struct {
    const char* name;
    unsigned char code;
  } kKeys[] = {{"kpp", scan::kPageUp}, {"knp", scan::kPageDown}, {"khome", scan::kHome},
               {"kend", scan::kEnd},   {"kich1", scan::kInsert}, {"kdch1", scan::kDelete},
               {"kcuu1", scan::kUp},   {"kcud1", scan::kDown},   {"kcub1", scan::kLeft},
               {"kcuf1", scan::kRight}};
  for (const auto& k : kKeys) add(decoder, keyString(k.name), k.code);

  for (int n = 1; n <= 12; ++n)
    add(decoder, functionKeyString(n), functionKeyScanCode(n, KeyModifier::kNone));

  constexpr int kLastFunctionKey = 63;
  int highest = 12;
  for (int n = kLastFunctionKey; n > 12; --n) {
    if (functionKeyString(n) != nullptr) {
      highest = n;
      break;
    }
  }
  for (int n = 13; n <= highest; ++n)
    add(decoder, functionKeyString(n), shiftedFunctionKey(n, highest));
}
