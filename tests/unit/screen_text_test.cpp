// The screen model written out as text lines: glyphs, trailing blanks, and colours as the
// renderer maps them.
#include "console/term/output/screen_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return lines;
}

// Yellow "AB" on blue at the top left, a corner in the last column of row 2, a blinking
// light red X in row 3 column 2, the rest blanks in light grey on black.
Screen sample() {
  Screen screen;
  screen.setTextAttr(0x1E);
  screen.writeText("AB");
  screen.setTextAttr(0x07);
  screen.moveCursor(80, 2);
  screen.writeText("\xC9");
  screen.moveCursor(2, 3);
  screen.setTextAttr(0x8C);
  screen.writeText("X");
  return screen;
}

TEST(ScreenText, PlainTextHasTheGlyphsOfEveryRowWithoutTrailingBlanks) {
  std::string text;
  appendScreenText(sample(), GlyphTable::utf8(), nullptr, text);
  const std::vector<std::string> lines = linesOf(text);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], "AB");
  EXPECT_EQ(lines[1], std::string(79, ' ') + "\xE2\x95\x94");
  EXPECT_EQ(lines[2], " X");
  for (std::size_t row = 3; row < 25; ++row) EXPECT_EQ(lines[row], "") << row + 1;

  // Control bytes are glyphs too, never raw; byte 0 is a blank.
  Screen controls;
  controls.setCell(1, 1, Cell{0x1B, 0x07});
  controls.setCell(2, 1, Cell{0x07, 0x07});
  controls.setCell(3, 1, Cell{0x00, 0x07});
  controls.setCell(4, 1, Cell{'z', 0x07});
  text.clear();
  appendScreenText(controls, GlyphTable::utf8(), nullptr, text);
  EXPECT_EQ(linesOf(text)[0], "\xE2\x86\x90\xE2\x80\xA2 z");
}

TEST(ScreenText, ColoursStateEveryChangeOfAttributeAndEndEachRowPlain) {
  struct Case {
    int colors;
    std::string row1, row3;
  };
  const std::string grey16 = "\x1b[m\x1b[37m\x1b[40m";
  const Case cases[] = {
      {16, "\x1b[m\x1b[93m\x1b[44mAB" + grey16 + std::string(78, ' ') + "\x1b[m",
       grey16 + " \x1b[m\x1b[5m\x1b[91m\x1b[40mX" + grey16 + std::string(78, ' ') + "\x1b[m"},
      // With eight colours the bright ones are bold.
      {8, "\x1b[m\x1b[1m\x1b[33m\x1b[44mAB" + grey16 + std::string(78, ' ') + "\x1b[m",
       grey16 + " \x1b[m\x1b[1m\x1b[5m\x1b[31m\x1b[40mX" + grey16 + std::string(78, ' ') +
           "\x1b[m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colors);
    const TerminalCaps caps = TerminalCaps::ansi(c.colors);
    std::string text;
    appendScreenText(sample(), GlyphTable::utf8(), &caps, text);
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], c.row1);
    EXPECT_EQ(lines[2], c.row3);
    EXPECT_EQ(lines[24], grey16 + std::string(80, ' ') + "\x1b[m");
  }
}

}  // namespace
