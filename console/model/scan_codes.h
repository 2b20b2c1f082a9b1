// PC scan codes of the extended keys: the second readKey result after a 0.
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
inline constexpr unsigned char kAlt1 = 120;    // Alt-1..Alt-9 are 120..128, Alt-0 129
inline constexpr unsigned char kF11 = 133;
inline constexpr unsigned char kF12 = 134;
}  // namespace scan
