// The menu screen: the repaint compared with a picture of the expected screen, frames switched
// off, titles of every length class, overlaps, and the clock and date lines.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>

#include "console/model/console.h"
#include "shell/menu_screen.h"
#include "shell/profile.h"
#include "support/fakes.h"
#include "support/screen_picture.h"

namespace {

// Reads a whole fixture file into one string. A file that can't be opened gives an empty string,
// not an error, so a wrong path shows up as a failed picture comparison.
std::string readFixture(const std::string& name) {
  std::ifstream in(std::string(MENU_SOURCE_DIR) + "/tests/fixtures/" + name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The fakes come from a base class, so console, profile and clock are built before menu, which is
// given them. Tests change profile, clock and screen after that and expect the next call on menu
// to follow, so no test has to build a new menu.
class MenuScreenTest : public ::testing::Test, protected ConsoleOnFakes {
 protected:
  MenuScreen menu{console, profile, clock};

  std::string row(int y) { return pictureRow(screen, y); }
  // Cuts n columns out of row y, starting at column x, counted from 1 as on the screen. It walks
  // the row character by character and keeps those whose column falls in x to x + n - 1. A row
  // that ends earlier gives a shorter string.
  std::string text(int y, int x, std::size_t n) {
    std::string r = row(y);
    // Box characters take 3 bytes in the picture; count columns, not bytes.
    std::string out;
    int column = 1;
    // n columns of at most 3 bytes each stay below the limit of 4 * n bytes, so the limit never
    // cuts a wanted character; the column test below does the choosing.
    for (std::size_t i = 0; i < r.size() && out.size() < 4 * n;) {
      // The first byte tells the length: ═ is E2 95 90 in UTF-8, so 0xE2 means 3 bytes for one
      // column, while a letter or a blank is 1 byte. A character of 2 bytes would be counted as
      // two columns.
      std::size_t len = (static_cast<unsigned char>(r[i]) >= 0xE0) ? 3 : 1;
      if (column >= x && column < x + static_cast<int>(n)) out += r.substr(i, len);
      i += len;
      ++column;
    }
    return out;
  }
};

TEST_F(MenuScreenTest, DefaultScreenMatchesThePicture) {
  menu.setTitle("  ");  // an empty title, framed
  menu.paintMenu();
  const std::string expected = readFixture("default_menu.txt");
  // The picture is printed again on failure so that the actual screen can be read whole, next to
  // the difference.
  EXPECT_EQ(screenPicture(screen), expected) << screenPicture(screen);
  // The repaint leaves the whole screen as window and the background set.
  EXPECT_EQ(screen.window().left, 1);
  EXPECT_EQ(screen.window().bottom, 25);
  EXPECT_EQ(screen.textAttr(), 0x0E);  // key help colour on black
  // The key help on row 18 is the last text written, so the cursor is left just past its end and
  // its colour is still the current attribute.
  EXPECT_EQ(screen.cursorColumn(), 73);
  EXPECT_EQ(screen.cursorRow(), 18);
}

// Each frame switched off leaves its lines blank and the others in place; with none the
// background still fills the screen from column 5.
TEST_F(MenuScreenTest, FramesSwitchedOffLeaveTheirLinesBlank) {
  // With the four text lines off, only frames and key labels are left, so the rows below can be
  // compared whole whatever the clock says.
  profile.timeShown = profile.dateShown = profile.titleShown = profile.keysShown = 0;
  struct Case {
    // The flags run from the outermost frame to the innermost. Frame i has its top on row 1 + i,
    // its left side in column 5 + 2i, its right side in column 78 - 2i and its bottom on row 19 -
    // i; frame 3 thus spans columns 11 to 72 and rows 4 to 16.
    std::array<std::uint8_t, kFrameCount> shown;
    const char* rows[19];  // rows 1 to 19; the rest are blank
  };
  // The first four cases switch off one frame each, the last leaves the innermost alone. The
  // labels stay in columns 16 and 46 throughout, as they do not depend on the frames.
  const Case cases[] = {
      {{0, 1, 1, 1},
       {"                                                                                ",
        "      ╔════════════════════════════════════════════════════════════════════╗    ",
        "      ║ ╔════════════════════════════════════════════════════════════════╗ ║    ",
        "      ║ ║ ╔════════════════════════════════════════════════════════════╗ ║ ║    ",
        "      ║ ║ ║                                                            ║ ║ ║    ",
        "      ║ ║ ║    F1                            F2                        ║ ║ ║    ",
        "      ║ ║ ║                                                            ║ ║ ║    ",
        "      ║ ║ ║    F3                            F4                        ║ ║ ║    ",
        "      ║ ║ ║                                                            ║ ║ ║    ",
        "      ║ ║ ║    F5                            F6                        ║ ║ ║    ",
        "      ║ ║ ║                                                            ║ ║ ║    ",
        "      ║ ║ ║    F7                            F8                        ║ ║ ║    ",
        "      ║ ║ ║                                                            ║ ║ ║    ",
        "      ║ ║ ║    F9                            F10                       ║ ║ ║    ",
        "      ║ ║ ║                                                            ║ ║ ║    ",
        "      ║ ║ ╚════════════════════════════════════════════════════════════╝ ║ ║    ",
        "      ║ ╚════════════════════════════════════════════════════════════════╝ ║    ",
        "      ╚════════════════════════════════════════════════════════════════════╝    ",
        "                                                                                "}},
      {{1, 0, 1, 1},
       {"    ╔════════════════════════════════════════════════════════════════════════╗  ",
        "    ║                                                                        ║  ",
        "    ║   ╔════════════════════════════════════════════════════════════════╗   ║  ",
        "    ║   ║ ╔════════════════════════════════════════════════════════════╗ ║   ║  ",
        "    ║   ║ ║                                                            ║ ║   ║  ",
        "    ║   ║ ║    F1                            F2                        ║ ║   ║  ",
        "    ║   ║ ║                                                            ║ ║   ║  ",
        "    ║   ║ ║    F3                            F4                        ║ ║   ║  ",
        "    ║   ║ ║                                                            ║ ║   ║  ",
        "    ║   ║ ║    F5                            F6                        ║ ║   ║  ",
        "    ║   ║ ║                                                            ║ ║   ║  ",
        "    ║   ║ ║    F7                            F8                        ║ ║   ║  ",
        "    ║   ║ ║                                                            ║ ║   ║  ",
        "    ║   ║ ║    F9                            F10                       ║ ║   ║  ",
        "    ║   ║ ║                                                            ║ ║   ║  ",
        "    ║   ║ ╚════════════════════════════════════════════════════════════╝ ║   ║  ",
        "    ║   ╚════════════════════════════════════════════════════════════════╝   ║  ",
        "    ║                                                                        ║  ",
        "    ╚════════════════════════════════════════════════════════════════════════╝  "}},
      {{1, 1, 0, 1},
       {"    ╔════════════════════════════════════════════════════════════════════════╗  ",
        "    ║ ╔════════════════════════════════════════════════════════════════════╗ ║  ",
        "    ║ ║                                                                    ║ ║  ",
        "    ║ ║   ╔════════════════════════════════════════════════════════════╗   ║ ║  ",
        "    ║ ║   ║                                                            ║   ║ ║  ",
        "    ║ ║   ║    F1                            F2                        ║   ║ ║  ",
        "    ║ ║   ║                                                            ║   ║ ║  ",
        "    ║ ║   ║    F3                            F4                        ║   ║ ║  ",
        "    ║ ║   ║                                                            ║   ║ ║  ",
        "    ║ ║   ║    F5                            F6                        ║   ║ ║  ",
        "    ║ ║   ║                                                            ║   ║ ║  ",
        "    ║ ║   ║    F7                            F8                        ║   ║ ║  ",
        "    ║ ║   ║                                                            ║   ║ ║  ",
        "    ║ ║   ║    F9                            F10                       ║   ║ ║  ",
        "    ║ ║   ║                                                            ║   ║ ║  ",
        "    ║ ║   ╚════════════════════════════════════════════════════════════╝   ║ ║  ",
        "    ║ ║                                                                    ║ ║  ",
        "    ║ ╚════════════════════════════════════════════════════════════════════╝ ║  ",
        "    ╚════════════════════════════════════════════════════════════════════════╝  "}},
      {{1, 1, 1, 0},
       {"    ╔════════════════════════════════════════════════════════════════════════╗  ",
        "    ║ ╔════════════════════════════════════════════════════════════════════╗ ║  ",
        "    ║ ║ ╔════════════════════════════════════════════════════════════════╗ ║ ║  ",
        "    ║ ║ ║                                                                ║ ║ ║  ",
        "    ║ ║ ║                                                                ║ ║ ║  ",
        "    ║ ║ ║      F1                            F2                          ║ ║ ║  ",
        "    ║ ║ ║                                                                ║ ║ ║  ",
        "    ║ ║ ║      F3                            F4                          ║ ║ ║  ",
        "    ║ ║ ║                                                                ║ ║ ║  ",
        "    ║ ║ ║      F5                            F6                          ║ ║ ║  ",
        "    ║ ║ ║                                                                ║ ║ ║  ",
        "    ║ ║ ║      F7                            F8                          ║ ║ ║  ",
        "    ║ ║ ║                                                                ║ ║ ║  ",
        "    ║ ║ ║      F9                            F10                         ║ ║ ║  ",
        "    ║ ║ ║                                                                ║ ║ ║  ",
        "    ║ ║ ║                                                                ║ ║ ║  ",
        "    ║ ║ ╚════════════════════════════════════════════════════════════════╝ ║ ║  ",
        "    ║ ╚════════════════════════════════════════════════════════════════════╝ ║  ",
        "    ╚════════════════════════════════════════════════════════════════════════╝  "}},
      {{0, 0, 0, 1},
       {"                                                                                ",
        "                                                                                ",
        "                                                                                ",
        "          ╔════════════════════════════════════════════════════════════╗        ",
        "          ║                                                            ║        ",
        "          ║    F1                            F2                        ║        ",
        "          ║                                                            ║        ",
        "          ║    F3                            F4                        ║        ",
        "          ║                                                            ║        ",
        "          ║    F5                            F6                        ║        ",
        "          ║                                                            ║        ",
        "          ║    F7                            F8                        ║        ",
        "          ║                                                            ║        ",
        "          ║    F9                            F10                       ║        ",
        "          ║                                                            ║        ",
        "          ╚════════════════════════════════════════════════════════════╝        ",
        "                                                                                ",
        "                                                                                ",
        "                                                                                "}},
  };
  // The same menu paints every case, so a frame left over from the case before would also fail the
  // comparison.
  for (const Case& c : cases) {
    profile.barShown = c.shown;
    menu.paintMenu();
    for (int y = 1; y <= 25; ++y)
      EXPECT_EQ(row(y), y <= 19 ? c.rows[y - 1] : std::string(80, ' '))
          << "row " << y << " with frames " << int{c.shown[0]} << int{c.shown[1]} << int{c.shown[2]}
          << int{c.shown[3]};
  }
  // Without frames the character picture can't tell painted background from untouched screen, so
  // this part compares background colours instead.
  profile.barShown = {0, 0, 0, 0};
  // A colour other than 0 is needed here: the untouched columns 1 to 4 read as 0, and the fill has
  // to differ from them.
  profile.backColor = 1;
  menu.paintMenu();
  for (int y = 1; y <= 25; ++y)
    EXPECT_EQ(backgroundRow(screen, y),
              "00001111111111111111111111111111111111111111111111111111111111111111111111111111")
        << "row " << y;
}

// The first column is (80 - length) / 2 + 2 with the half dropped, so lengths 11 and 12 both start
// at 36: 69 / 2 = 34 and 68 / 2 = 34, each plus 2. Length 79 gives 0 + 2 and fills columns 2 to 80
// exactly.
TEST_F(MenuScreenTest, TitleIsCentredOnTheFrames) {
  struct Case {
    std::size_t length;
    int column;
  } cases[] = {{2, 41}, {11, 36}, {12, 36}, {78, 3}, {79, 2}};
  for (const auto& c : cases) {
    menu.setTitle(std::string(c.length, 'T'));
    menu.paintMenu();
    // First column, the one before it and the last column together pin both the position and the
    // length of the title.
    EXPECT_EQ(screen.cell(c.column, 3).ch, 'T') << c.length;
    EXPECT_NE(screen.cell(c.column - 1, 3).ch, 'T') << c.length;
    EXPECT_EQ(screen.cell(c.column + static_cast<int>(c.length) - 1, 3).ch, 'T') << c.length;
  }
  // 80 characters: from column 2, the last one in column 1 of the row below.
  const std::string title = std::string(79, 'T') + "L";
  menu.setTitle(title);
  menu.paintMenu();
  EXPECT_EQ(screen.cell(2, 3).ch, 'T');
  EXPECT_EQ(screen.cell(80, 3).ch, 'T');
  EXPECT_EQ(screen.cell(1, 4).ch, 'L');
  // The wrapped character keeps the title's attribute although column 1 lies outside the area the
  // background fills.
  EXPECT_EQ(screen.cell(1, 4).attr, 0x0B);
}

TEST_F(MenuScreenTest, LineFeedInTheTitleGoesOneRowDown) {
  // The line feed counts as a byte when the title is centred, though it takes up no column of its
  // own.
  menu.setTitle("ab\ncd");
  menu.paintMenu();
  // Five bytes: column (80 - 5) / 2 + 2 = 39; the second part starts where the first ended.
  EXPECT_EQ(text(3, 39, 2), "ab");
  EXPECT_EQ(text(4, 41, 2), "cd");
}

TEST_F(MenuScreenTest, LaterTextsCoverEarlierOnes) {
  profile.titleRow = 18;
  menu.setTitle(std::string(30, 'T'));  // columns 27 to 56
  menu.paintMenu();
  EXPECT_EQ(text(18, 26, 8), "═TTTTTPG");  // the key help covers the title
  // The help ends in column 47 and the title shows again from 48 to 56. The key help is thus
  // written in separate pieces, and the gaps between them keep what was drawn before.
  EXPECT_EQ(text(18, 47, 10), "uTTTTTTTTT");
  profile.timeRow = 18;
  profile.titleRow = 3;
  profile.keysColor = 10;
  // The clock line is written only when the second differs from the one last shown, so without
  // this step the repaint would leave row 18 without a clock.
  clock.time.second = 6;
  menu.paintMenu();
  EXPECT_EQ(text(18, 12, 6), "ALT-X ");  // the key help covers the clock where they meet
  // The clock line starts in column 15, which puts the colon after the hour in column 25. Its am
  // or pm would stand in 32 and 33, but the key help's next piece begins at 32 and covers it.
  EXPECT_EQ(text(18, 25, 8), ":09:06 P");
  menu.showClock();  // same second: nothing new
  EXPECT_EQ(text(18, 12, 3), "ALT");
  clock.time.second = 7;
  menu.showClock();  // from the next second the clock covers the key help
  // Columns 12 to 14 lie before the clock line and keep the help's first three letters; from
  // column 15 on the clock has overwritten the rest.
  EXPECT_EQ(text(18, 12, 6), "ALTTim");
}

TEST_F(MenuScreenTest, PagesShowTheirEntries) {
  // Entries are numbered from 1 to kEntryCount. Each gets a name with its own number, so a label
  // paired with the wrong entry is seen at once.
  for (int i = 1; i <= kEntryCount; ++i) profile.entry(i).name = "Name" + std::to_string(i);
  // The base is added to the key's number: F1 shows entry 20 + 1 = 21 and F10 shows 20 + 10 = 30.
  // Odd keys stand in the left half, even keys in the right, on rows 6 to 14 in steps of two.
  profile.pageBase = 20;
  menu.paintMenu();
  EXPECT_EQ(text(6, 20, 6), "Name21");
  EXPECT_EQ(text(6, 50, 6), "Name22");
  EXPECT_EQ(text(14, 20, 6), "Name29");
  EXPECT_EQ(text(14, 50, 6), "Name30");
  // Name and label on the same row have separate colours: the name starts in column 20, its label
  // in column 16.
  EXPECT_EQ(screen.cell(20, 6).attr, 0x09);
  EXPECT_EQ(screen.cell(16, 6).attr, 0x0E);
}

TEST_F(MenuScreenTest, ColumnsOneToFourKeepTheAttributeOnEntry) {
  profile.backColor = 1;
  // This has to come before the paint, which takes its starting attribute from the screen. The
  // high digit is the background, the low one the foreground.
  screen.setTextAttr(0x2F);  // white on green, as a terminal might start
  menu.paintMenu();
  EXPECT_EQ(screen.cell(1, 10).attr, 0x2F);
  EXPECT_EQ(screen.cell(4, 25).attr, 0x2F);
  EXPECT_EQ(screen.cell(5, 25).attr, 0x1F);  // backColor, foreground kept from entry
  // Column 80 is beyond the outer frame, whose right side is column 78, so only the background
  // fill can have set this cell.
  EXPECT_EQ(screen.cell(80, 1).attr, 0x1F);
}

// Hours 0 and 12 both read as 12, with am and pm telling them apart, and 13 becomes 1. Minutes and
// seconds have two digits but the hour is not padded, so the line is 18 or 19 characters long.
TEST(ClockLineTest, TwelveHourForm) {
  struct Case {
    std::uint16_t h, m, s;
    const char* line;
  } cases[] = {
      {0, 0, 5, "Time:   12:00:05 am"},    {11, 59, 59, "Time:   11:59:59 am"},
      {12, 0, 0, "Time:   12:00:00 pm"},   {13, 0, 0, "Time:   1:00:00 pm"},
      {23, 59, 59, "Time:   11:59:59 pm"}, {1, 9, 5, "Time:   1:09:05 am"},
  };
  for (const auto& c : cases) EXPECT_EQ(clockLine({c.h, c.m, c.s, 0}), c.line);
}

// The fields are year, month from 1, day, and weekday from 0 for Sunday; the weekday's name is
// taken from the fourth field.
TEST(DateLineTest, NoLeadingZerosAndAllDigitsOfTheYear) {
  EXPECT_EQ(dateLine({2026, 12, 22, 2}), "Tuesday December 22, 2026");
  EXPECT_EQ(dateLine({2027, 1, 3, 0}), "Sunday January 3, 2027");
  EXPECT_EQ(dateLine({2026, 9, 30, 3}), "Wednesday September 30, 2026");  // the longest, 28
}

TEST_F(MenuScreenTest, ClockWritesOnlyWhenTheSecondChanges) {
  menu.paintMenu();
  // Taken after the paint, which has already shown the current second. An equal revision later
  // proves that nothing was written, which comparing the text could not, since the same line might
  // have been written again.
  const std::uint32_t before = screen.revision();
  menu.showClock();
  EXPECT_EQ(screen.revision(), before);
  // Going from 12:59:59 to 13:00:00 takes the line from 19 characters, columns 15 to 33, to 18,
  // columns 15 to 32. This is the step at which it gets shorter.
  clock.time = {12, 59, 59, 0};
  menu.showClock();
  clock.time = {13, 0, 0, 0};
  menu.showClock();
  // The line is one character shorter; the longer line's last character stays.
  EXPECT_EQ(text(1, 15, 19), "Time:   1:00:00 pmm");
  // The cursor stands right after the clock line.
  EXPECT_EQ(screen.cursorColumn(), 33);
  EXPECT_EQ(screen.cursorRow(), 1);
}

TEST_F(MenuScreenTest, HiddenClockAndDateReadNothingAndWriteNothing) {
  profile.timeShown = 0;
  profile.dateShown = 0;
  menu.paintMenu();
  // A hidden clock must not even be read, so the fake counts the reads. The top edge of the outer
  // frame then shows unbroken where clock and date would stand.
  EXPECT_EQ(clock.timeReads, 0);
  EXPECT_EQ(text(1, 15, 5), "═════");
  EXPECT_EQ(text(1, 45, 5), "═════");
}

TEST_F(MenuScreenTest, RepaintInTheSameSecondShowsNoClockLine) {
  menu.paintMenu();
  // The second paint draws the frame over the clock line, and as the second has not changed the
  // line is not written again. It stays away until showClock sees a new second.
  menu.paintMenu();
  EXPECT_EQ(text(1, 15, 5), "═════");
  clock.time.second = 6;
  menu.showClock();
  EXPECT_EQ(text(1, 15, 5), "Time:");
}

}  // namespace

namespace {

// Everything a repaint leaves on the screen: cells, window, cursor and attribute.
void expectSameScreen(const Screen& a, const Screen& b) {
  // The first differing cell ends this helper, so one shifted line does not give a message for
  // every cell. The calling test carries on after it.
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x)
      ASSERT_EQ(a.cell(x, y), b.cell(x, y)) << "column " << x << ", row " << y;
  EXPECT_EQ(a.window().left, b.window().left);
  EXPECT_EQ(a.window().top, b.window().top);
  EXPECT_EQ(a.cursorColumn(), b.cursorColumn());
  EXPECT_EQ(a.cursorRow(), b.cursorRow());
  EXPECT_EQ(a.textAttr(), b.textAttr());
}

}  // namespace

// A repaint after the first, whatever changed in between, gives the screen a first repaint
// draws.
TEST(MenuScreenRepaint, ALaterRepaintGivesTheScreenOfAFirstOne) {
  // Each case is one change made between two repaints. The lambdas capture nothing, so they fit
  // the plain function pointer and can be applied to either console.
  const struct {
    const char* what;
    void (*change)(MenuProfile&, Screen&);
  } cases[] = {
      {"next page", [](MenuProfile& p, Screen&) { p.pageBase = 10; }},
      {"nothing", [](MenuProfile&, Screen&) {}},
      {"entry attribute", [](MenuProfile&, Screen& s) { s.setTextAttr(0x1F); }},
      {"background", [](MenuProfile& p, Screen&) { p.backColor = 3; }},
      {"frame off", [](MenuProfile& p, Screen&) { p.barShown[1] = 0; }},
      {"frame colour", [](MenuProfile& p, Screen&) { p.barColor[2] = 0x8A; }},
      {"label colour", [](MenuProfile& p, Screen&) { p.pfkeyColor = 2; }},
      {"names colour", [](MenuProfile& p, Screen&) { p.namesColor = 4; }},
      {"title over the labels", [](MenuProfile& p, Screen&) { p.titleRow = 6; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleOnFakes warm;
    // Thirty names cover the page shown after the change to base 10, entries 11 to 20, so names of
    // the page before can't be mistaken for it.
    for (int i = 1; i <= 30; ++i) warm.profile.entry(i).name = "Entry " + std::to_string(i);
    MenuScreen menu{warm.console, warm.profile, warm.clock};
    menu.paintMenu();
    // The first paint left the key help's colour as the current attribute, and a paint takes over
    // the attribute it finds. Both consoles therefore start from 0x07, set before the change so
    // that the case which changes the attribute is not undone.
    warm.screen.setTextAttr(0x07);
    c.change(warm.profile, warm.screen);
    // A repaint in the same second shows no clock line, while a first paint does. Moving on one
    // second makes both write it.
    warm.clock.time.second = 6;
    menu.paintMenu();

    ConsoleOnFakes fresh;
    // The profile is copied with the change already in it. Applying the change again below is
    // harmless, since each one sets fixed values, and is needed for the case that acts on the
    // screen.
    fresh.profile = warm.profile;
    fresh.clock.time = warm.clock.time;
    fresh.screen.setTextAttr(0x07);
    c.change(fresh.profile, fresh.screen);
    // A new menu has painted nothing yet and so has no earlier picture to build on; its result is
    // the standard for the repaint.
    MenuScreen first{fresh.console, fresh.profile, fresh.clock};
    first.paintMenu();
    expectSameScreen(warm.screen, fresh.screen);
  }
}

// An interrupt key waiting when a repaint begins is acted on at its first write.
TEST(MenuScreenRepaint, InterruptWaitingIsActedOnAtTheFirstWrite) {
  // One console has a painted menu before the interrupt, the other has never been painted.
  ConsoleOnFakes warm, fresh;
  MenuScreen menu{warm.console, warm.profile, warm.clock};
  menu.paintMenu();
  warm.screen.setTextAttr(0x07);
  fresh.screen.setTextAttr(0x07);
  MenuScreen first{fresh.console, fresh.profile, fresh.clock};
  // Set only now, after the warm console's first paint, so that the interrupt meets a repaint
  // there and a first paint on the other.
  warm.host.interrupt = fresh.host.interrupt = true;
  menu.paintMenu();
  first.paintMenu();
  // The fake host records the end in a flag and control comes back here, which is what lets the
  // screens be compared afterwards.
  EXPECT_TRUE(warm.host.ended);
  EXPECT_TRUE(fresh.host.ended);
  // The screens differed before the interrupt, so equality shows that what is left does not depend
  // on whether a menu had been painted.
  expectSameScreen(warm.screen, fresh.screen);
}
