// Launching entries through the key loop with the program start injected: what the program is
// handed, the console it finds, the report of a failed start (texts, positions, colours) and
// its removal, and the keys a program leaves waiting.
#include <gtest/gtest.h>

#include <string>

#include "console/model/console.h"
#include "console/model/scan_codes.h"
#include "shell/profile.h"
#include "shell/shell.h"
#include "support/fakes.h"
#include "support/screen_picture.h"

namespace {

// A field as the profile reader stores it: filled out with blanks to its width.
std::string field(const std::string& s, std::size_t width) {
  std::string out = s;
  out.resize(width, ' ');
  return out;
}

std::string blanks(std::size_t n) {
  return std::string(n, ' ');
}

class LaunchTest : public ::testing::Test, protected ShellOnFakes {
 protected:
  void SetUp() override {
    for (int i = 1; i <= kEntryCount; ++i) {
      MenuEntry& e = profile.entry(i);
      e.name = field("Entry " + std::to_string(i), 20);
      e.program = field("/opt/prog" + std::to_string(i), 40);
      e.parameters = "arg" + std::to_string(i);
    }
    profile.title = "Main";
    profile.backColor = 1;
    profile.pfkeyColor = 13;
    profile.namesColor = 10;
    shell.start();
  }

  // One key as the terminal delivers it, handled by one pass of the key loop.
  void press(int scanCode) {
    host.pressExtended(scanCode);
    shell.pass();
  }
  void pressF(int k) { press(scan::kF1 + k - 1); }

  std::string row(int y) { return pictureRow(screen, y); }
  std::string cells(int y, int x, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>(screen.cell(x + i, y).ch);
    return out;
  }
  std::string fg(int y) { return foregroundRow(screen, y); }
  std::string bg(int y) { return backgroundRow(screen, y); }

  // Rows 22 and 23 as a successful start or a page turn leaves them.
  void expectNoReport(const std::string& after) {
    for (int y : {22, 23}) {
      EXPECT_EQ(row(y), blanks(80)) << after << ", row " << y;
      EXPECT_EQ(bg(y), "0000" + std::string(76, '1')) << after << ", row " << y;
    }
  }
};

TEST_F(LaunchTest, TheProgramGetsItsTextsAndABlankScreen) {
  std::string atStart;
  int resumesAtStart = -1, suspendsAtStart = -1;
  starter.whileRunning = [&] {
    atStart = screenPicture(screen);
    suspendsAtStart = host.suspends;
    resumesAtStart = host.resumes;
  };
  pressF(3);
  ASSERT_EQ(starter.calls.size(), 1u);
  // Both texts as stored; trimming the path is the program start's business.
  EXPECT_EQ(starter.calls[0].first, field("/opt/prog3", 40));
  EXPECT_EQ(starter.calls[0].second, "arg3");
  // The terminal is handed over around the start, the screen blank in light grey on black.
  EXPECT_EQ(suspendsAtStart, 1);
  EXPECT_EQ(resumesAtStart, 0);
  EXPECT_EQ(host.resumes, 1);
  std::string blank;
  for (int y = 0; y < 25; ++y) blank += blanks(80) + "\n";
  for (int y = 0; y < 25; ++y) blank += std::string(80, '7') + "\n";
  for (int y = 0; y < 25; ++y) blank += std::string(80, '0') + "\n";
  EXPECT_EQ(atStart, blank);
  // Then the menu is back.
  EXPECT_EQ(cells(6, 16, 12), "F1  Entry 1 ");
}

TEST_F(LaunchTest, AFailedStartIsReportedUnderTheFrames) {
  struct Case {
    std::int16_t error;
    std::string number, message;
  } cases[] = {
      {2, "2", "Exec not found"},
      {3, "3", "Path not found"},
      {8, "8", "Not enough memory"},
      {5, "5", ""},
      {11, "11", ""},
      {32767, "32767", ""},
  };
  for (const auto& c : cases) {
    starter.result = c.error;
    pressF(1);
    EXPECT_EQ(shell.launcher().launchError(), c.error);
    const std::string dos = "Dos error #" + c.number;
    std::string expected22 = blanks(80);
    expected22.replace(19, dos.size(), dos);
    expected22.replace(34, c.message.size(), c.message);
    EXPECT_EQ(row(22), expected22) << c.error;
    // Name, a blank and program, each as stored: 61 characters fill the row to column 80.
    EXPECT_EQ(row(23), blanks(19) + field("Entry 1", 20) + " " + field("/opt/prog1", 40))
        << c.error;

    // The number and the entry line in the key label colour, the message in the names colour,
    // everything on the menu's background.
    std::string fg22(80, '7');
    fg22.replace(19, dos.size(), dos.size(), 'd');
    fg22.replace(34, c.message.size(), c.message.size(), 'a');
    EXPECT_EQ(fg(22).substr(4), fg22.substr(4)) << c.error;
    EXPECT_EQ(fg(23).substr(19), std::string(61, 'd')) << c.error;
    for (int y : {22, 23}) EXPECT_EQ(bg(y), "0000" + std::string(76, '1')) << c.error;
  }
}

TEST_F(LaunchTest, TheReportIsGoneAfterTheNextRepaint) {
  struct Case {
    const char* next;
    int key;
  } cases[] = {{"a successful start", scan::kF1 + 1}, {"a page turn", scan::kPageDown}};
  for (const auto& c : cases) {
    starter.result = 2;
    pressF(1);
    ASSERT_EQ(row(22).substr(19, 12), "Dos error #2");
    starter.result = 0;
    press(c.key);
    expectNoReport(c.next);
    shell.turnPage(PageDirection::kPrevious);
  }
}

TEST_F(LaunchTest, TheKeyAndPageFindTheEntryAgain) {
  struct Case {
    int pageTurns;  // PGDN presses, negative for PGUP
    int key;
    int entry;
  } cases[] = {{0, 1, 1}, {0, 10, 10}, {1, 1, 11}, {2, 3, 23}, {-1, 10, 30}, {-2, 5, 15}};
  starter.result = 3;
  for (const auto& c : cases) {
    profile.pageBase = 0;
    for (int i = 0; i < c.pageTurns; ++i) press(scan::kPageDown);
    for (int i = 0; i > c.pageTurns; --i) press(scan::kPageUp);
    starter.calls.clear();
    pressF(c.key);
    const std::string name = "Entry " + std::to_string(c.entry);
    const std::string program = "/opt/prog" + std::to_string(c.entry);
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].first, field(program, 40)) << name;
    EXPECT_EQ(starter.calls[0].second, "arg" + std::to_string(c.entry)) << name;
    EXPECT_EQ(row(23).substr(19), field(name, 20) + " " + field(program, 40)) << name;
  }
}

// Without the key loop: the report names the entry the launcher was handed, whatever key and
// page came before.
TEST_F(LaunchTest, ALauncherOnItsOwnReportsTheEntryItWasHanded) {
  MenuScreen menu(console, profile, clock);
  Launcher launcher(console, profile, menu, starter);
  starter.result = 2;
  for (int index : {17, 30, 1}) {
    launcher.launchEntry(index);
    const std::string program = "/opt/prog" + std::to_string(index);
    ASSERT_EQ(starter.calls.back().first, field(program, 40));
    EXPECT_EQ(row(23).substr(19),
              field("Entry " + std::to_string(index), 20) + " " + field(program, 40));
  }
}

TEST_F(LaunchTest, EntriesWithoutAProgramAreLaunchedAndReported) {
  // "  " in every text is what the reader leaves in entries after the MENU block's last line;
  // empty texts are those of entries no MENU block reached.
  struct Case {
    std::string text;
  } cases[] = {{"  "}, {""}};
  for (const auto& c : cases) {
    MenuEntry& e = profile.entry(7);
    e.name = c.text;
    e.program = c.text;
    e.parameters = c.text;
    starter.result = 2;
    starter.calls.clear();
    pressF(7);
    ASSERT_EQ(starter.calls.size(), 1u);
    EXPECT_EQ(starter.calls[0].first, c.text);
    EXPECT_EQ(starter.calls[0].second, c.text);
    EXPECT_EQ(row(22).substr(19, 30), field("Dos error #2", 15) + "Exec not found ");
    EXPECT_EQ(row(23), blanks(80));
    // The blanks were written all the same, in the key label colour.
    const std::size_t written = 2 * c.text.size() + 1;
    EXPECT_EQ(fg(23).substr(19, written + 1), std::string(written, 'd') + "7")
        << "[" << c.text << "]";
  }
}

TEST_F(LaunchTest, AKeyTheProgramLeavesWaitingIsHandledNext) {
  // The program ends on F2 without taking it; an ordinary key typed before that is dropped.
  starter.result = 2;
  starter.whileRunning = [&] {
    if (starter.calls.size() == 1) {
      host.press('x');
      host.pressExtended(scan::kF1 + 1);
    }
  };
  pressF(5);
  ASSERT_EQ(starter.calls.size(), 1u);
  EXPECT_EQ(row(23).substr(19, 20), field("Entry 5", 20));  // the report came first
  shell.pass();                                             // 'x', dropped
  EXPECT_EQ(starter.calls.size(), 1u);
  shell.pass();
  ASSERT_EQ(starter.calls.size(), 2u);
  EXPECT_EQ(starter.calls[1].first, field("/opt/prog2", 40));
  EXPECT_EQ(row(23).substr(19, 20), field("Entry 2", 20));
  EXPECT_TRUE(host.keys.empty());
}

TEST_F(LaunchTest, WithPauseOnAProgramThatRanLeavesALineUntilAKey) {
  struct Case {
    std::uint8_t pause;
    std::int16_t error;
    ProgramEnd end;
    std::vector<std::string> pauses;
  } cases[] = {
      {1, 0, {0, 0}, {"Press any key to return to the menu"}},
      {1, 0, {3, 0}, {"Exit status 3. Press any key to return to the menu"}},
      {1, 0, {255, 0}, {"Exit status 255. Press any key to return to the menu"}},
      {1, 0, {143, 15}, {"Ended by signal 15 (SIGTERM). Press any key to return to the menu"}},
      {1, 0, {137, 9}, {"Ended by signal 9 (SIGKILL). Press any key to return to the menu"}},
      {1, 2, {0, 0}, {}},  // a failed start has its own report
      {0, 0, {3, 0}, {}},
  };
  for (const auto& c : cases) {
    profile.pauseAfterProgram = c.pause;
    starter.result = c.error;
    starter.end = c.end;
    host.pauses.clear();
    pressF(1);
    EXPECT_EQ(host.pauses, c.pauses) << int{c.pause} << " " << c.error << " " << c.end.status;
    EXPECT_EQ(cells(6, 16, 12), "F1  Entry 1 ");  // the menu repainted after the pause
  }
}

}  // namespace
