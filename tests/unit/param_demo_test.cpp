// The parameter demo's screen drawn into the model: rows of the banner, parameter lines and
// prompt for several command lines, scrolling, the starting attribute, and the key left waiting.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/model/console.h"
#include "demo/param_demo.h"
#include "support/fakes.h"
#include "support/screen_picture.h"

namespace {

// Runs showParameters on a console over an in-memory screen and a fake host, then reads the screen
// back row by row and compares text, colours and cursor with what is expected. The command lines
// are built from plain strings, so no process is started. The last two tests go on to
// waitForAnyKey, which must follow the drawing because it works at the prompt; they script the
// host through onWait and read the outcome from endProgram.
const std::string kBanner = "program to illustrate passing parameters from menu program...";
const std::string kPrompt = "Press any key to return to calling program";

// Fills the expected text with blanks to the 80 columns of a row, so a comparison also catches
// stray characters after the text. A longer string would be cut to 80.
std::string padded(const std::string& s) {
  std::string out = s;
  out.resize(80, ' ');
  return out;
}

// main's arguments for the parameters given; they stay valid until the next call.
Parameters fromArguments(const std::vector<std::string>& arguments) {
  // kept owns the characters and argv holds pointers into them, so kept must be filled before the
  // c_str() calls. Both are static so that the pointers outlive the call.
  static std::vector<std::string> kept;
  static std::vector<const char*> argv;
  kept = arguments;
  argv = {"param_demo"};
  for (const auto& a : kept) argv.push_back(a.c_str());
  // The closing null that main's argv has is not counted: two parameters give an array of four
  // pointers and a count of 3.
  argv.push_back(nullptr);
  return Parameters(static_cast<int>(argv.size()) - 1, argv.data());
}

TEST(ParamDemoTest, ScreenRowsForEachCommandLine) {
  std::vector<std::string> fourteen;
  for (int i = 1; i <= 14; ++i) fourteen.push_back("p" + std::to_string(i));
  // The line adds 16 characters in front and a closing quote: 16 + 63 + 1 = 80. Filling the row
  // moves the cursor down before the line end does, so one such parameter puts the prompt on row
  // 14, as two short ones do.
  const std::string sixtyThree(63, 'L');  // makes a line of exactly 80 characters
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::map<int, std::string> rows;  // every other row is blank
    int cursorRow;
  } cases[] = {
      {"no parameters", {}, {{1, kBanner}, {12, kPrompt}}, 13},
      {"two",
       {"one", "two"},
       {{1, kBanner},
        {10, "Parameter 1 is \"one\""},
        {11, "Parameter 2 is \"two\""},
        {14, kPrompt}},
       15},
      {"blanks and tabs between",
       {" \tone\t", "", "  two  "},
       {{1, kBanner},
        {10, "Parameter 1 is \"one\""},
        {11, "Parameter 2 is \"two\""},
        {14, kPrompt}},
       15},
      {"quotes are characters",
       {"\"two", "words\""},
       {{1, kBanner},
        {10, "Parameter 1 is \"\"two\""},
        {11, "Parameter 2 is \"words\"\""},
        {14, kPrompt}},
       15},
      {"a line of exactly 80 characters",
       {sixtyThree},
       {{1, kBanner}, {10, "Parameter 1 is \"" + sixtyThree + "\""}, {14, kPrompt}},
       15},
      {"a line of 81 wraps",
       {sixtyThree + "M"},
       {{1, kBanner}, {10, "Parameter 1 is \"" + sixtyThree + "M"}, {11, "\""}, {14, kPrompt}},
       15},
  };
  // Fourteen scroll the screen up two rows: the banner leaves first.
  Case scrolled{"fourteen", fourteen, {{24, kPrompt}}, 25};
  // Unscrolled, parameter i stands on row 9 + i and the prompt on row 26 with the cursor below it
  // on 27. Two rows of scrolling give 7 + i, 24 and 25.
  for (int i = 1; i <= 14; ++i)
    scrolled.rows[7 + i] = "Parameter " + std::to_string(i) + " is \"p" + std::to_string(i) + "\"";

  auto check = [](const Case& c) {
    Screen screen;
    FakeHost host;
    Console console(screen, host);
    showParameters(console, fromArguments(c.arguments));
    // All 25 rows are compared; a row missing from the map must be blank.
    for (int y = 1; y <= 25; ++y) {
      auto it = c.rows.find(y);
      EXPECT_EQ(pictureRow(screen, y), padded(it == c.rows.end() ? "" : it->second))
          << c.what << ", row " << y;
    }
    EXPECT_EQ(screen.cursorColumn(), 1) << c.what;
    EXPECT_EQ(screen.cursorRow(), c.cursorRow) << c.what;
  };
  for (const auto& c : cases) check(c);
  check(scrolled);
}

// No limit but memory: 200 parameters, and one of 5000 bytes, are shown whole.
TEST(ParamDemoTest, EveryParameterIsShownHoweverManyAndLong) {
  std::vector<std::string> many;
  for (int i = 1; i <= 200; ++i) many.push_back(std::to_string(i));
  // The line is 16 + 5000 + 1 = 5017 characters, or 62 full rows and 57 characters over: 56 x's
  // and the closing quote, which is the expected row 20.
  const std::string long5000(5000, 'x');
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::string row20, row21;
  } cases[] = {
      {"200 parameters", many, "Parameter 199 is \"199\"", "Parameter 200 is \"200\""},
      {"5000 bytes", {long5000, "end"}, std::string(56, 'x') + "\"", "Parameter 2 is \"end\""},
  };
  for (const auto& c : cases) {
    Screen screen;
    FakeHost host;
    Console console(screen, host);
    showParameters(console, fromArguments(c.arguments));
    EXPECT_EQ(pictureRow(screen, 20), padded(c.row20)) << c.what;
    EXPECT_EQ(pictureRow(screen, 21), padded(c.row21)) << c.what;
    EXPECT_EQ(pictureRow(screen, 24), padded(kPrompt)) << c.what;
  }
}

TEST(ParamDemoTest, TextIsLightGreyOnTheStartingBackground) {
  struct Case {
    std::uint8_t start;
    char fg, bg;
  } cases[] = {{0x07, '7', '0'}, {0x1E, 'e', '1'}, {0xCA, 'a', '4'}};
  // The attribute's low four bits are the foreground and the next three the background: 0xCA
  // without its top bit is 0x4A, foreground a on background 4.
  for (const auto& c : cases) {
    Screen screen(c.start);
    FakeHost host;
    Console console(screen, host);
    console.screen().setTextAttr(c.start & 0x7F);  // the start drops the blink bit
    showParameters(console, fromArguments({"x"}));
    // Written cells in light grey, the rest blank in the starting attribute.
    EXPECT_EQ(foregroundRow(screen, 1),
              std::string(kBanner.size(), '7') + std::string(80 - kBanner.size(), c.fg))
        << int{c.start};
    // The line Parameter 1 is "x" has 18 characters, so column 19 is the first cell that keeps the
    // starting foreground.
    EXPECT_EQ(foregroundRow(screen, 10).substr(0, 19), std::string(18, '7') + c.fg) << int{c.start};
    EXPECT_EQ(foregroundRow(screen, 25), std::string(80, c.fg)) << int{c.start};
    for (int y = 1; y <= 25; ++y)
      EXPECT_EQ(backgroundRow(screen, y), std::string(80, c.bg)) << int{c.start} << " row " << y;
  }
}

TEST(ParamDemoTest, TheWaitEndsOnAKeyAndLeavesItWaiting) {
  Screen screen;
  FakeHost host;
  Console console(screen, host);
  showParameters(console, fromArguments({}));
  // The key arrives during the third wait, so the first two must return to waiting without ending
  // the prompt.
  host.onWait = [&] {
    if (host.waits.size() == 3) host.pressExtended(60);
  };
  waitForAnyKey(console);
  EXPECT_EQ(host.waits, (std::vector<int>{-1, -1, -1}));  // no spinning: each pass sleeps
  // An extended key is two entries, 0 and its code. Both must still be queued, for the calling
  // program to read.
  EXPECT_EQ(host.keys, (std::deque<int>{0, 60}));
  EXPECT_EQ(console.endProgram(0), (ProgramEnd{0, 0}));
}

TEST(ParamDemoTest, TheInterruptKeyAtThePromptEndsWith255) {
  Screen screen;
  FakeHost host;
  Console console(screen, host);
  showParameters(console, fromArguments({"a", "b"}));
  host.onWait = [&] { host.interrupt = true; };
  waitForAnyKey(console);
  // The interrupt's status 255 replaces the 0 passed in.
  EXPECT_EQ(console.endProgram(0), (ProgramEnd{255, 0}));
  EXPECT_EQ(pictureRow(screen, 14), padded(kPrompt));
  // The cursor was at the start of row 15, below the prompt, so ^C is written there and the cursor
  // moves on to row 16.
  EXPECT_EQ(pictureRow(screen, 15), padded("^C"));
  EXPECT_EQ(screen.cursorRow(), 16);
}

}  // namespace
