// PC scan codes of the extended keys: the second readKey result after a 0. Editing keys have
// their own Ctrl and Alt codes; F1 to F10 count up from their first code in each shift state,
// F11 and F12 from theirs, in pairs.
#pragma once

namespace scan {
inline constexpr unsigned char kNul = 3;  // Ctrl-2, Ctrl-Space
inline constexpr unsigned char kShiftTab = 15;
inline constexpr unsigned char kAltX = 45;
inline constexpr unsigned char kF1 = 59;  // F1..F10 are 59..68
inline constexpr unsigned char kF10 = 68;
inline constexpr unsigned char kHome = 71;
inline constexpr unsigned char kUp = 72;
inline constexpr unsigned char kPageUp = 73;
inline constexpr unsigned char kLeft = 75;
inline constexpr unsigned char kRight = 77;
inline constexpr unsigned char kEnd = 79;
inline constexpr unsigned char kDown = 80;
inline constexpr unsigned char kPageDown = 81;
inline constexpr unsigned char kInsert = 82;
inline constexpr unsigned char kDelete = 83;
inline constexpr unsigned char kShiftF1 = 84;  // ..93
inline constexpr unsigned char kCtrlF1 = 94;   // ..103
inline constexpr unsigned char kAltF1 = 104;   // ..113
inline constexpr unsigned char kCtrlLeft = 115;
inline constexpr unsigned char kCtrlRight = 116;
inline constexpr unsigned char kCtrlEnd = 117;
inline constexpr unsigned char kCtrlPageDown = 118;
inline constexpr unsigned char kCtrlHome = 119;
inline constexpr unsigned char kAlt1 = 120;  // Alt-1..Alt-9 are 120..128, Alt-0 129
inline constexpr unsigned char kCtrlPageUp = 132;
inline constexpr unsigned char kF11 = 133;
inline constexpr unsigned char kF12 = 134;
inline constexpr unsigned char kShiftF11 = 135;  // and 136 for F12, as for Ctrl and Alt
inline constexpr unsigned char kCtrlF11 = 137;
inline constexpr unsigned char kAltF11 = 139;
inline constexpr unsigned char kCtrlUp = 141;
inline constexpr unsigned char kCtrlDown = 145;
inline constexpr unsigned char kCtrlInsert = 146;
inline constexpr unsigned char kCtrlDelete = 147;
inline constexpr unsigned char kAltHome = 151;
inline constexpr unsigned char kAltUp = 152;
inline constexpr unsigned char kAltPageUp = 153;
inline constexpr unsigned char kAltLeft = 155;
inline constexpr unsigned char kAltRight = 157;
inline constexpr unsigned char kAltEnd = 159;
inline constexpr unsigned char kAltDown = 160;
inline constexpr unsigned char kAltPageDown = 161;
inline constexpr unsigned char kAltInsert = 162;
inline constexpr unsigned char kAltDelete = 163;
}  // namespace scan

// The one modifier that decides a key's code; with several held, Alt wins over Ctrl over Shift,
// as on the PC keyboard.
enum class KeyModifier { kNone, kShift, kCtrl, kAlt };

// The scan code of function key F<number> (1 to 12) with a modifier; 0 for another number.
constexpr unsigned char functionKeyScanCode(int number, KeyModifier modifier) {
  struct First {
    unsigned char f1, f11;
  };
  constexpr First kFirst[] = {{scan::kF1, scan::kF11},
                              {scan::kShiftF1, scan::kShiftF11},
                              {scan::kCtrlF1, scan::kCtrlF11},
                              {scan::kAltF1, scan::kAltF11}};
  if (number < 1 || number > 12) return 0;
  const First& first = kFirst[static_cast<int>(modifier)];
  return static_cast<unsigned char>(number <= 10 ? first.f1 + number - 1 : first.f11 + number - 11);
}
