// The menu's whole state: colours, shown flags, rows, the page shown, 30 entries and the title,
// as the profile reader fills it and the screen, clock and launcher read it.
#pragma once

#include <array>
#include <cstdint>

#include "console/model/text.h"

struct MenuEntry {
  Text<20> name;        // shown beside the function-key label
  Text<40> program;     // path of the program file the key starts
  Text<20> parameters;  // command tail handed to that program
};

inline constexpr int kEntryCount = 30;
inline constexpr int kFrameCount = 4;

// Every colour, shown flag and row, and the page shown: what the defaults put back.
struct MenuSettings {
  std::int16_t backColor = 0;
  std::array<std::int16_t, kFrameCount> barColor = {12, 9, 13, 11};  // [0] is the outermost frame
  std::int16_t timeColor = 14;
  std::int16_t dateColor = 14;
  std::int16_t pfkeyColor = 14;
  std::int16_t namesColor = 9;
  std::int8_t pageBase = 0;  // 0, 10 or 20
  std::array<std::uint8_t, kFrameCount> barShown = {1, 1, 1, 1};
  std::uint8_t timeShown = 1;
  std::uint8_t dateShown = 1;
  std::uint8_t keysShown = 1;
  std::uint8_t titleShown = 1;
  std::uint8_t timeRow = 1;
  std::uint8_t dateRow = 1;
  std::uint8_t titleRow = 3;
  std::uint8_t keysRow = 18;
  std::uint8_t titleColor = 11;
  std::uint8_t keysColor = 14;
  std::uint8_t pauseAfterProgram = 0;  // after a program that ran, wait for a key

  friend bool operator==(const MenuSettings&, const MenuSettings&) = default;
};

struct MenuProfile : MenuSettings {
  std::array<MenuEntry, kEntryCount> entries{};
  Text<255> title;

  // Entry by its index, 1 to 30.
  MenuEntry& entry(int index) { return entries[static_cast<std::size_t>(index - 1)]; }
  const MenuEntry& entry(int index) const { return entries[static_cast<std::size_t>(index - 1)]; }
};

// Puts the default of every colour, shown flag and row back and shows the first page; leaves
// the entries and the title alone.
void setDefaults(MenuProfile& profile);

// The low 8 bits of a colour field, as the console takes them.
constexpr std::uint8_t lowByte(int value) {
  return static_cast<std::uint8_t>(value & 0xFF);
}
