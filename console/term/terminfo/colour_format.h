// Expanding a terminal's colour format (setaf, setab and their kin) for one colour number. The
// formats of the common entries are expanded here, as the terminfo library expands them, so a
// start-up spends no interpreter run on each of the 24 colour strings; any other format goes
// through the library.
#pragma once

#include <string>
#include <string_view>

// A colour format expanded directly: the text before the number for colours 0 to 7 and, where
// the format has one, for 8 to 15 (the number then counts from 8). Without the second, colours
// 8 to 15 are written whole after the first text.
struct KnownColourFormat {
  std::string_view format;
  std::string_view low;
  std::string_view high;
};

inline constexpr KnownColourFormat kKnownColourFormats[] = {
    {"\x1b[3%p1%dm", "\x1b[3", {}},
    {"\x1b[4%p1%dm", "\x1b[4", {}},
    {"\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m", "\x1b[3", "\x1b[9"},
    {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", "\x1b[3", "\x1b[9"},
    {"\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m", "\x1b[4", "\x1b[10"},
};

// The format expanded for colour `number` (0 to 15).
std::string expandColour(const std::string& format, int number);
