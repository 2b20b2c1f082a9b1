// The menu's pointer map as pictures: for each cell of the 80 x 25 screen, the key a left click
// there presses ('1' to '9' and '0' for F1 to F10, 'X' Alt-X, 'U' PgUp, 'D' PgDn, '.' none),
// compared with literal rows; then the events other than a left click.
#include "shell/hit_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/model/scan_codes.h"
#include "shell/profile_reader.h"
#include "support/fakes.h"
#include "support/memory_files.h"

namespace {

using Picture = std::vector<std::string>;

char keyGlyph(int key) {
  if (key >= scan::kF1 && key <= scan::kF10) return static_cast<char>('0' + (key - 58) % 10);
  switch (key) {
    case 0:
      return '.';
    case scan::kAltX:
      return 'X';
    case scan::kPageUp:
      return 'U';
    case scan::kPageDown:
      return 'D';
    default:
      return '?';
  }
}

MouseClick leftPress(int column, int row) {
  return {MouseKind::kPress, kLeftButton, 0, column, row};
}

Picture hitPicture(const PointerMap& map) {
  Picture rows;
  for (int y = 1; y <= kScreenRows; ++y) {
    std::string row;
    for (int x = 1; x <= kScreenColumns; ++x) row += keyGlyph(map.keyFor(leftPress(x, y)));
    rows.push_back(row);
  }
  return rows;
}

const std::string kNone(80, '.');
const std::string kEntryRows[5] = {
    "...............11..11111111111111111111......22..22222222222222222222...........",
    "...............33..33333333333333333333......44..44444444444444444444...........",
    "...............55..55555555555555555555......66..66666666666666666666...........",
    "...............77..77777777777777777777......88..88888888888888888888...........",
    "...............99..99999999999999999999......000.00000000000000000000...........",
};
const std::string kKeyHelpRow =
    "...........XXXXXXXXXXXXX.......UUUUUUUUUUUUUUUU.........DDDDDDDDDDDDDDDD........";

// The default screen's picture with the key help on keysRow.
Picture defaultPicture(int keysRow = 18) {
  Picture rows(kScreenRows, kNone);
  for (int i = 0; i < 5; ++i) rows[static_cast<std::size_t>(5 + 2 * i)] = kEntryRows[i];
  rows[static_cast<std::size_t>(keysRow - 1)] = kKeyHelpRow;
  return rows;
}

class HitMapTest : public ::testing::Test, protected ConsoleOnFakes {
 protected:
  MenuScreen menu{console, profile, clock};
  MenuHitMap map{menu};

  void tick() {
    clock.time.second = static_cast<std::uint16_t>((clock.time.second + 1) % 60);
    menu.showClock();
  }
};

TEST_F(HitMapTest, EveryPageOfTheDefaultScreen) {
  profile.title = " Main ";
  const char* const names[6] = {"Editor", "", "A name of twenty ch.", "x", "  ", "Shell"};
  for (int i = 0; i < kEntryCount; ++i)
    profile.entries[static_cast<std::size_t>(i)].name = names[i % 6];
  // A name holding a line feed runs on one row lower; what it writes there is its entry's too.
  profile.entry(29).name = "Mail\nbox";
  for (int base : {0, 10, 20}) {
    SCOPED_TRACE(base);
    profile.pageBase = static_cast<std::int8_t>(base);
    menu.paintMenu();
    Picture expected = defaultPicture();
    if (base == 20)
      expected[14] =
          ".......................999......................................................";
    EXPECT_EQ(hitPicture(map), expected);
    tick();  // the clock on row 1 covers nothing that can be clicked
    EXPECT_EQ(hitPicture(map), expected);
  }
}

TEST_F(HitMapTest, KeyHelpMovedOntoTheClockRowWithNamesOff) {
  // No entries at all, and PFKEY and NAMES switched off, which leaves labels and names drawn:
  // every slot is still its F-key. The key help goes to row 1, the clock's row.
  MemoryFiles files;
  files.add("MENU.PRO", crlf({"SET KEYS ON 1", "SET NAMES OFF", "SET PFKEY OFF", "SET BAR1 OFF",
                              "SET BAR3 OFF", "SET TITLE ON 1", "MENU Moved"}));
  ASSERT_EQ(readProfile(profile, CommandLine(), files).status, ProfileOutcome::Status::read);
  ASSERT_EQ(profile.keysRow, 1);
  menu.paintMenu();
  // The repaint writes the key help after the clock line and the title: it covers them.
  EXPECT_EQ(hitPicture(map), defaultPicture(1));
  // From the next second on the clock line covers the key help in turn, columns 15 to 33 at
  // "10:09:06 am".
  tick();
  Picture covered = defaultPicture(1);
  covered[0] = "...........XXX...................UUUUUUUUUUUUUU.........DDDDDDDDDDDDDDDD........";
  EXPECT_EQ(hitPicture(map), covered);
  // The next repaint gives the key help back its cells.
  menu.paintMenu();
  EXPECT_EQ(hitPicture(map), defaultPicture(1));
}

TEST_F(HitMapTest, SwitchedOffTextsAndOverlaps) {
  // No key help: the border rows press nothing.
  profile.keysShown = 0;
  menu.paintMenu();
  Picture expected = defaultPicture();
  expected[17] = kNone;
  EXPECT_EQ(hitPicture(map), expected);

  // A title written after the names covers them where its line feeds take it: from row 4 it
  // runs down to row 6 and covers the last cell of F1's name.
  profile.keysShown = 1;
  profile.titleRow = 4;
  menu.setTitle("T\n\nNAME");  // starts at column 38, then 39 on rows 5 and 6
  menu.paintMenu();
  expected = defaultPicture();
  expected[5] = "...............11..1111111111111111111.......22..22222222222222222222...........";
  EXPECT_EQ(hitPicture(map), expected);
}

TEST_F(HitMapTest, ANameWithControlBytesOwnsEveryCellItReaches) {
  // The pointer map follows the text as the screen does: a carriage return, a backspace, a bell,
  // and line feeds that run off the bottom row and scroll everything up one row.
  const struct {
    int entry;
    const char* name;
    int marks;  // the Qs left on the screen
  } cases[] = {
      {1, "Q\rQ\bQ\aQ", 3},
      {10, "Q\n\n\n\n\n\n\n\n\n\n\n\nQ", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    profile.entries = {};
    profile.entry(c.entry).name = c.name;
    menu.paintMenu();
    int marks = 0;
    for (int y = 1; y <= kScreenRows; ++y)
      for (int x = 1; x <= kScreenColumns; ++x)
        if (console.screen().cell(x, y).ch == 'Q') {
          ++marks;
          EXPECT_EQ(map.keyFor(leftPress(x, y)), scan::kF1 + c.entry - 1) << x << "," << y;
        }
    EXPECT_EQ(marks, c.marks);
  }
}

TEST_F(HitMapTest, OnlyALeftPressOrTheWheelPressesAKey) {
  menu.paintMenu();
  const int f1Column = 16, f1Row = 6;
  struct Case {
    const char* what;
    MouseClick click;
    int key;
  };
  const Case cases[] = {
      {"left press on F1", leftPress(f1Column, f1Row), scan::kF1},
      {"with Ctrl and Alt held",
       {MouseKind::kPress, kLeftButton, kMouseCtrl | kMouseAlt, f1Column, f1Row},
       scan::kF1},
      {"middle press", {MouseKind::kPress, 2, 0, f1Column, f1Row}, 0},
      {"right press", {MouseKind::kPress, 3, 0, f1Column, f1Row}, 0},
      {"release", {MouseKind::kRelease, kLeftButton, 0, f1Column, f1Row}, 0},
      {"release of no known button", {MouseKind::kRelease, 0, 0, f1Column, f1Row}, 0},
      {"drag", {MouseKind::kDrag, kLeftButton, 0, f1Column, f1Row}, 0},
      {"wheel tilted, extra button", {MouseKind::kOther, 8, 0, f1Column, f1Row}, 0},
      {"wheel up on F1", {MouseKind::kWheelUp, 4, 0, f1Column, f1Row}, scan::kPageUp},
      {"wheel down on F1", {MouseKind::kWheelDown, 5, 0, f1Column, f1Row}, scan::kPageDown},
      {"wheel up on a frame", {MouseKind::kWheelUp, 4, 0, 5, 1}, scan::kPageUp},
      {"wheel down off the screen", {MouseKind::kWheelDown, 5, 0, 200, 60}, scan::kPageDown},
      {"press right of the screen", leftPress(81, f1Row), 0},
      {"press below the screen", leftPress(f1Column, 26), 0},
      {"press at column 0", leftPress(0, f1Row), 0},
      {"press at row 0", leftPress(f1Column, 0), 0},
      {"press far away", leftPress(9999, 9999), 0},
      {"press at a negative position", leftPress(-1, -1), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(map.keyFor(c.click), c.key) << c.what;
}

}  // namespace
