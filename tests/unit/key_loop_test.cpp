// The key loop: dropped keys, the colour reset of extended keys, page turns, ALT-X, the title
// framing and the idle step.
#include <gtest/gtest.h>

#include "console/model/console.h"
#include "console/model/scan_codes.h"
#include "shell/shell.h"
#include "support/fakes.h"
#include "support/screen_picture.h"

namespace {

// Drives the shell through fake keyboard, screen, clock and program starter, and checks what each
// key leaves behind. A test fills in the profile, calls start(), queues keys on the host and then
// runs passes; each pass handles one key or, with the queue empty, takes the idle step. Results
// are read back from the screen cells, the profile and the starter's recorded calls. Profile
// settings that shape the first painting therefore have to be in place before start().
class KeyLoopTest : public ::testing::Test, protected ShellOnFakes {
 protected:
  void SetUp() override {
    for (int i = 1; i <= kEntryCount; ++i) profile.entry(i).name = "Entry" + std::to_string(i);
  }
  // Runs passes until every queued key is handled.
  void handleKeys() {
    while (!host.keys.empty()) shell.pass();
  }
  // Seven cells are enough to tell "Entry1 " from "Entry11"; the trailing blank also shows that no
  // digit of a longer name was left behind.
  std::string nameAt(int column, int row) {
    std::string name;
    for (int x = column; x < column + 7; ++x) name += static_cast<char>(screen.cell(x, row).ch);
    return name;
  }
};

TEST_F(KeyLoopTest, OrdinaryKeysAreDroppedAndChangeNothing) {
  shell.start();
  const std::string before = screenPicture(screen);
  const std::uint8_t attr = screen.textAttr();
  for (int key : {int{'a'}, int{'7'}, 13, 27, 12, 26}) host.press(key);
  // This stops as soon as the queue is empty, so no idle step runs and the clock cannot alter the
  // picture being compared.
  handleKeys();
  EXPECT_EQ(screenPicture(screen), before);
  EXPECT_EQ(screen.textAttr(), attr);
  EXPECT_TRUE(starter.calls.empty());
}

TEST_F(KeyLoopTest, ExtendedKeysWithoutActionOnlySetLightGreyOnBlack) {
  profile.backColor = 1;
  shell.start();
  for (int code : {72, 71, 84, 104, 3}) {  // Up, Home, Shift+F1, Alt+F1, Ctrl-2
    const std::string before = screenPicture(screen);
    // Set anew for each key: otherwise the 0x07 left by the previous round would satisfy the check
    // below without any reset.
    screen.setTextAttr(0x1E);
    host.pressExtended(code);
    handleKeys();
    EXPECT_EQ(screenPicture(screen), before) << code;
    EXPECT_EQ(screen.textAttr(), 0x07) << code;
    EXPECT_EQ(shell.lastKey(), code);
  }
  // The clock line is then drawn on black until the next repaint.
  clock.time.second = 42;
  shell.pass();
  // The high four bits are the background: 0x0E is colour 14 on black. Column 14 is not rewritten
  // by the idle step and keeps background 1 from start().
  EXPECT_EQ(screen.cell(15, 1).attr, 0x0E);
  EXPECT_EQ(screen.cell(14, 1).attr >> 4, 1);
}

TEST_F(KeyLoopTest, PagesTurnAndWrapAround) {
  shell.start();
  struct Step {
    int key;
    int pageBase;
    const char* firstName;
  } steps[] = {
      {scan::kPageUp, 20, "Entry21"},   {scan::kPageUp, 10, "Entry11"},
      {scan::kPageUp, 0, "Entry1 "},    {scan::kPageDown, 10, "Entry11"},
      {scan::kPageDown, 20, "Entry21"}, {scan::kPageDown, 0, "Entry1 "},
  };
  for (const auto& step : steps) {
    host.pressExtended(step.key);
    handleKeys();
    EXPECT_EQ(profile.pageBase, step.pageBase);
    EXPECT_EQ(nameAt(20, 6), step.firstName);
    EXPECT_EQ(screen.textAttr() >> 4, 0);  // the repaint set backColor again
  }
}

TEST_F(KeyLoopTest, FunctionKeysLaunchTheEntryBesideThem) {
  for (int i = 1; i <= kEntryCount; ++i) profile.entry(i).program = "prog" + std::to_string(i);
  shell.start();
  host.pressExtended(scan::kF1);
  host.pressExtended(scan::kPageDown);
  host.pressExtended(scan::kF1);
  host.pressExtended(scan::kPageDown);
  // Two page turns have moved the base to 20, so F10 launches entry 20 + 10 = 30, the last one.
  host.pressExtended(scan::kF10);
  handleKeys();
  ASSERT_EQ(starter.calls.size(), 3u);
  EXPECT_EQ(starter.calls[0].first, "prog1");
  EXPECT_EQ(starter.calls[1].first, "prog11");
  EXPECT_EQ(starter.calls[2].first, "prog30");
}

TEST_F(KeyLoopTest, AltXEndsWithABlankScreenInLightGreyOnBlack) {
  // A background other than black, so that the blank cells' 0x07 cannot come from the menu's own
  // colours.
  profile.backColor = 3;
  shell.start();
  host.pressExtended(scan::kAltX);
  host.press('q');  // never read
  EXPECT_EQ(shell.run(), (ProgramEnd{0, 0}));
  EXPECT_TRUE(shell.quitting());
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x) ASSERT_EQ(screen.cell(x, y), (Cell{' ', 0x07}));
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(host.keys.size(), 1u);
}

TEST_F(KeyLoopTest, TitleIsFramedWithOneBlankEachSide) {
  struct Case {
    std::string title, framed;
  } cases[] = {
      {"", "  "}, {"Main", " Main "}, {std::string(78, 'x'), " " + std::string(78, 'x') + " "}};
  for (const auto& c : cases) {
    // start() writes the framed title back into the profile, so each case needs a fresh one.
    MenuProfile p;
    p.title = c.title;
    MenuShell s(console, p, clock, starter);
    s.start();
    EXPECT_EQ(p.title, c.framed);
  }
}

TEST_F(KeyLoopTest, IdleStepShowsTheClockAndSleepsUntilTheNextSecond) {
  shell.start();
  clock.time.second = 6;
  shell.pass();
  EXPECT_EQ(screen.cell(15, 1).ch, 'T');
  ASSERT_EQ(host.waits.size(), 1u);
  EXPECT_EQ(host.waits[0], 1000);
  // A pass that handles a key runs no idle step.
  host.pressExtended(scan::kUp);
  shell.pass();
  EXPECT_EQ(host.waits.size(), 1u);
  // Without a clock line there is nothing to wake for but a key.
  profile.timeShown = 0;
  host.onWait = [] {};
  shell.pass();
  // back() is needed because the 1000 from the first idle step is still in the list.
  EXPECT_EQ(host.waits.back(), -1);
}

}  // namespace
