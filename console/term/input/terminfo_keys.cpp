// Key strings from terminfo. The entry is the terminal's own word on what its keys send, so its
// strings are added after the built-in ones and win where they differ.
#include "console/term/input/terminfo_keys.h"

#include <iterator>

#include "console/term/terminfo/terminal_caps.h"
#include "console/term/terminfo/terminfo_names.h"

namespace {

// The string capability at index, or null when the entry lacks it.
const char* keyString(const TerminfoFile& file, int index) {
  const char* s = file.string(index);
  return s != nullptr && s[0] != '\0' ? s : nullptr;
}

const char* functionKeyString(const TerminfoFile& file, int n) {
  return keyString(file, terminfoFunctionKeyIndex(n));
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

void addTerminfoKeys(const TerminfoEntry& entry, KeyDecoder& decoder) {
  if (!entry.loaded()) return;
  const TerminfoFile& file = entry.file();

  static constexpr struct {
    int index;
    unsigned char code;
  } kKeys[] = {{terminfoIndex(kTerminfoStrings, "kpp"), scan::kPageUp},
               {terminfoIndex(kTerminfoStrings, "knp"), scan::kPageDown},
               {terminfoIndex(kTerminfoStrings, "khome"), scan::kHome},
               {terminfoIndex(kTerminfoStrings, "kend"), scan::kEnd},
               {terminfoIndex(kTerminfoStrings, "kich1"), scan::kInsert},
               {terminfoIndex(kTerminfoStrings, "kdch1"), scan::kDelete},
               {terminfoIndex(kTerminfoStrings, "kcuu1"), scan::kUp},
               {terminfoIndex(kTerminfoStrings, "kcud1"), scan::kDown},
               {terminfoIndex(kTerminfoStrings, "kcub1"), scan::kLeft},
               {terminfoIndex(kTerminfoStrings, "kcuf1"), scan::kRight}};
  static_assert(std::size(kKeys) + kTerminfoLastFunctionKey <= KeyDecoder::kAddedCapacity,
                "the decoder has room for every key an entry gives");
  for (const auto& k : kKeys) add(decoder, keyString(file, k.index), k.code);

  for (int n = 1; n <= 12; ++n)
    add(decoder, functionKeyString(file, n), functionKeyScanCode(n, KeyModifier::kNone));

  int highest = 12;
  for (int n = kTerminfoLastFunctionKey; n > 12; --n) {
    if (functionKeyString(file, n) != nullptr) {
      highest = n;
      break;
    }
  }
  for (int n = 13; n <= highest; ++n)
    add(decoder, functionKeyString(file, n), shiftedFunctionKey(n, highest));
}
