// The text console: windows, cursor, attribute folding, byte-by-byte output with wrapping and
// scrolling, and the interrupt key.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/model/console.h"
#include "console/model/screen.h"
#include "console/model/text.h"
#include "support/fakes.h"
#include "support/screen_picture.h"

namespace {

std::string rowText(const Screen& s, int row, int from, int to) {
  return pictureRow(s, row).substr(static_cast<std::size_t>(from - 1),
                                   static_cast<std::size_t>(to - from + 1));
}

TEST(TextTest, KeepsTheFirstCharactersOfALongerText) {
  Text<20> name(std::string(25, 'n'));
  EXPECT_EQ(name.size(), 20u);
  Text<40> program(std::string(45, 'p'));
  EXPECT_EQ(program.view(), std::string(40, 'p'));
  Text<5> t("ab");
  t.append("cdefg");
  EXPECT_EQ(t, "abcde");
}

TEST(TextTest, AppendsRepeatsOfOneCharacterUpToTheCapacity) {
  Text<6> t("ab");
  t.append(0, 'x');
  EXPECT_EQ(t, "ab");
  t.append(3, '=');
  EXPECT_EQ(t, "ab===");
  t.append(5, '!');
  EXPECT_EQ(t, "ab===!");
}

TEST(TextTest, DecimalHasNoLeadingZerosOrBlanks) {
  struct Case {
    long n;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {255, "255"}, {-1, "-1"}, {-32768, "-32768"}};
  for (const auto& c : cases) {
    Text<20> t;
    appendDecimal(t, c.n);
    EXPECT_EQ(t, c.text) << c.n;
  }
}

TEST(ScreenTest, SetWindowAcceptsOnlyRectanglesOnTheScreen) {
  Screen s;
  s.setWindow(5, 2, 70, 20);
  EXPECT_EQ(s.window().left, 5);
  EXPECT_EQ(s.cursorColumn(), 5);
  EXPECT_EQ(s.cursorRow(), 2);
  const int bad[][4] = {{0, 1, 80, 25}, {1, 0, 80, 25}, {10, 1, 9, 25},
                        {1, 10, 80, 9}, {1, 1, 81, 25}, {1, 1, 80, 26}};
  for (const auto& b : bad) {
    s.setWindow(static_cast<std::uint8_t>(b[0]), static_cast<std::uint8_t>(b[1]),
                static_cast<std::uint8_t>(b[2]), static_cast<std::uint8_t>(b[3]));
    EXPECT_EQ(s.window().left, 5);
    EXPECT_EQ(s.window().bottom, 20);
  }
}

TEST(ScreenTest, MoveCursorIsWindowRelativeAndIgnoresCellsOutside) {
  Screen s;
  s.setWindow(11, 4, 74, 17);
  s.moveCursor(2, 3);
  EXPECT_EQ(s.cursorColumn(), 12);
  EXPECT_EQ(s.cursorRow(), 6);
  s.moveCursor(65, 1);  // one past the right edge
  s.moveCursor(1, 15);  // one past the bottom
  s.moveCursor(0, 1);
  EXPECT_EQ(s.cursorColumn(), 12);
  EXPECT_EQ(s.cursorRow(), 6);
}

TEST(ScreenTest, ForegroundAndBackgroundFoldIntoTheAttribute) {
  struct Case {
    int fg, bg;
    std::uint8_t attr;
  } cases[] = {
      {14, 0, 0x0E},         {14, 1, 0x1E}, {142, 0, 0x8E},  // 14 with blink
      {16, 0, 0x80},                                         // 16 blinks in black
      {31, 0, 0x8F},         {0, 9, 0x10},                   // background keeps its low 3 bits
      {270 & 0xFF, 0, 0x0E},                                 // 270 reaches the console as 14
  };
  for (const auto& c : cases) {
    Screen s;
    s.setForeground(static_cast<std::uint8_t>(c.fg));
    s.setBackground(static_cast<std::uint8_t>(c.bg));
    EXPECT_EQ(s.textAttr(), c.attr) << c.fg << "/" << c.bg;
  }
}

TEST(ScreenTest, ControlBytesActAndOthersAreShown) {
  Screen s;
  s.writeText("ab\bX");  // 8 moves left without erasing
  EXPECT_EQ(rowText(s, 1, 1, 3), "aX ");
  s.writeText("\rZ");  // 13 to the first column
  EXPECT_EQ(rowText(s, 1, 1, 2), "ZX");
  s.writeText("\nq");  // 10 one row down, same column
  EXPECT_EQ(s.cell(2, 2).ch, 'q');
  s.placeCursor(1, 3);
  s.writeText("\b\b");  // not past the first column
  EXPECT_EQ(s.cursorColumn(), 1);
  s.writeText("\a\a");
  EXPECT_EQ(s.takeBells(), 2);
  EXPECT_EQ(s.cell(1, 3).ch, ' ');  // the bell writes nothing
  s.writeText(std::string_view("\x1b\x00", 2));
  EXPECT_EQ(s.cell(1, 3).ch, 0x1B);
  EXPECT_EQ(s.cell(2, 3).ch, 0x00);
}

TEST(ScreenTest, WrapsPastTheLastColumnOfTheWindow) {
  Screen s;
  s.setWindow(5, 1, 10, 5);
  s.writeText("abcdefgh");
  EXPECT_EQ(rowText(s, 1, 5, 10), "abcdef");
  EXPECT_EQ(rowText(s, 2, 5, 6), "gh");
  EXPECT_EQ(s.cursorColumn(), 7);
  EXPECT_EQ(s.cell(4, 1).ch, ' ');  // nothing left of the window
}

TEST(ScreenTest, WriteLineOfAWindowWideTextLeavesAnEmptyRow) {
  Screen s;
  s.writeLine(std::string(80, 'x'));
  s.writeText("y");
  EXPECT_EQ(s.cell(1, 2).ch, ' ');
  EXPECT_EQ(s.cell(1, 3).ch, 'y');
}

TEST(ScreenTest, BottomRightCellScrollsTheWindowAtOnce) {
  Screen s;
  s.setWindow(1, 1, 80, 25);
  s.writeText("top");
  s.moveCursor(80, 25);
  s.setBackground(1);
  s.writeText("Z");
  EXPECT_EQ(s.cell(80, 24).ch, 'Z');  // scrolled up with the rest
  EXPECT_EQ(s.cell(1, 1).ch, ' ');    // "top" left the screen
  EXPECT_EQ(s.cursorColumn(), 1);
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.cell(1, 25).attr, 0x17);  // the new row is blank in the current attribute
}

TEST(ScreenTest, ScrollingMovesOnlyTheWindow) {
  Screen s;
  s.writeText("outside");
  s.setWindow(10, 2, 20, 4);
  s.writeText("one\r\ntwo\r\nthree\r\nfour");
  EXPECT_EQ(rowText(s, 1, 1, 7), "outside");
  EXPECT_EQ(rowText(s, 2, 10, 14), "two  ");
  EXPECT_EQ(rowText(s, 3, 10, 14), "three");
  EXPECT_EQ(rowText(s, 4, 10, 14), "four ");
}

TEST(ScreenTest, ClearWindowBlanksOnlyTheWindow) {
  Screen s;
  s.writeText(std::string(80, '#'));
  s.setWindow(5, 1, 80, 25);
  s.setBackground(4);
  s.clearWindow();
  EXPECT_EQ(rowText(s, 1, 1, 5), "#### ");
  EXPECT_EQ(s.cell(5, 1).attr, 0x47);
  EXPECT_EQ(s.cell(4, 1).attr, 0x07);
  EXPECT_EQ(s.cursorColumn(), 5);
}

TEST(ConsoleTest, InterruptActsAtTheNextWriteReadOrEnd) {
  enum class Trigger { kWrite, kWriteLine, kRead, kEnd };
  for (Trigger trigger : {Trigger::kWrite, Trigger::kWriteLine, Trigger::kRead, Trigger::kEnd}) {
    Screen s;
    FakeHost host;
    Console console(s, host);
    host.press('a');
    host.interrupt = true;
    EXPECT_TRUE(console.keyWaiting());  // reported as a key, not acted on
    EXPECT_EQ(s.cell(1, 1).ch, ' ');
    switch (trigger) {
      case Trigger::kWrite:
        console.writeText("menu");
        break;
      case Trigger::kWriteLine:
        console.writeLine("menu");
        break;
      case Trigger::kRead:
        EXPECT_EQ(console.readKey(), 0) << "a read returns at once once the end is pending";
        break;
      case Trigger::kEnd:
        EXPECT_EQ(console.endProgram(0), (ProgramEnd{255, 0}));
        break;
    }
    EXPECT_TRUE(console.ending()) << "the interrupt makes the end pending";
    console.writeText("after");  // nothing is written once the end is pending
    EXPECT_EQ(console.endProgram(0), (ProgramEnd{255, 0}));
    EXPECT_TRUE(host.keys.empty()) << "waiting keys are discarded";
    std::string row1 = pictureRow(s, 1);
    std::string row2 = pictureRow(s, 2);
    if (trigger == Trigger::kWrite) {
      EXPECT_EQ(row1.substr(0, 6), "menu^C");  // the write completes first
    } else if (trigger == Trigger::kWriteLine) {
      EXPECT_EQ(row1.substr(0, 4), "menu");
      EXPECT_EQ(row2.substr(0, 2), "^C");
    } else {
      EXPECT_EQ(row1.substr(0, 2), "^C");
    }
  }
}

TEST(ConsoleTest, ExtendedKeysArriveAsZeroThenScanCode) {
  Screen s;
  FakeHost host;
  Console console(s, host);
  host.press('x');
  host.pressExtended(59);
  EXPECT_EQ(console.readKey(), 'x');
  EXPECT_EQ(console.readKey(), 0);
  EXPECT_EQ(console.readKey(), 59);
  EXPECT_FALSE(console.keyWaiting());
}

TEST(ConsoleTest, BellsReachTheHost) {
  Screen s;
  FakeHost host;
  Console console(s, host);
  console.writeText("\a-\a");
  EXPECT_EQ(host.bells, 2);
}

}  // namespace

// Runs of drawn bytes are written at once: a text written whole leaves the screen, cursor and
// bells exactly as the same bytes written one at a time, whatever the window, the cursor and
// the mix of drawn bytes and controls.
TEST(ScreenTest, TextWrittenWholeEqualsTextWrittenByteByByte) {
  std::mt19937 random(13);
  const char kBytes[] = {'a', 'b', '\xC9', '\0', ' ', 7, 8, 10, 13};
  for (int round = 0; round < 3000; ++round) {
    const auto x1 = static_cast<std::uint8_t>(1 + random() % 80);
    const auto y1 = static_cast<std::uint8_t>(1 + random() % 25);
    const auto x2 = static_cast<std::uint8_t>(x1 + random() % (81 - x1));
    const auto y2 = static_cast<std::uint8_t>(y1 + random() % (26 - y1));
    std::string text(random() % 300, ' ');
    for (char& c : text) c = kBytes[random() % sizeof kBytes];
    Screen whole, single;
    for (Screen* s : {&whole, &single}) {
      s->setWindow(x1, y1, x2, y2);
      s->moveCursor(static_cast<std::uint8_t>(1 + random() % (x2 - x1 + 1)), 1);
    }
    if (round % 7 == 0) whole.placeCursor(80, whole.cursorRow());  // right of the window
    single.placeCursor(whole.cursorColumn(), whole.cursorRow());
    whole.writeText(text);
    for (char c : text) single.writeText(std::string_view(&c, 1));
    SCOPED_TRACE(round);
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) ASSERT_EQ(whole.cell(x, y), single.cell(x, y)) << x << "," << y;
    EXPECT_EQ(whole.cursorColumn(), single.cursorColumn());
    EXPECT_EQ(whole.cursorRow(), single.cursorRow());
    EXPECT_EQ(whole.takeBells(), single.takeBells());
  }
}

// Long runs are looked at eight bytes at a time: every byte value, at every place of such a
// piece, acts or is drawn exactly as it does alone.
TEST(ScreenTest, EveryByteInALongRunActsAsItDoesAlone) {
  for (int b = 0; b < 256; ++b) {
    for (int at = 0; at < 20; ++at) {
      std::string text(24, 'x');
      text[static_cast<std::size_t>(at)] = static_cast<char>(b);
      Screen whole, single;
      for (Screen* s : {&whole, &single}) s->placeCursor(3, 2);
      whole.writeText(text);
      for (char c : text) single.writeText(std::string_view(&c, 1));
      SCOPED_TRACE(testing::Message() << "byte " << b << " at " << at);
      for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 80; ++x)
          ASSERT_EQ(whole.cell(x, y), single.cell(x, y)) << x << "," << y;
      EXPECT_EQ(whole.cursorColumn(), single.cursorColumn());
      EXPECT_EQ(whole.cursorRow(), single.cursorRow());
      EXPECT_EQ(whole.takeBells(), single.takeBells());
    }
  }
}

// Texts copy short pieces with fixed-size moves: every length, appended after every start
// length, must give exactly the bytes, cut at the capacity.
TEST(TextTest, AppendsEveryLengthExactly) {
  std::string source;
  for (int i = 0; i < 64; ++i) source += static_cast<char>('A' + i % 26 + (i / 26) * 32);
  for (std::size_t start = 0; start <= 24; ++start) {
    for (std::size_t n = 0; n <= 40; ++n) {
      Text<32> t(std::string_view(source).substr(40, start));
      t.append(std::string_view(source).substr(0, n));
      const std::string expected = (source.substr(40, start) + source.substr(0, n)).substr(0, 32);
      EXPECT_EQ(t.view(), expected) << start << " + " << n;
    }
  }
}
