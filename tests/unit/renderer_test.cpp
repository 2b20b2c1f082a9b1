// The renderer, with the ANSI capability defaults so that nothing depends on TERM: exact bytes
// for the small frames, and a small terminal emulator that replays whole frames and is
// compared with the model.
#include "console/term/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/screen.h"

namespace {

constexpr std::string_view kHide = "\x1b[?25l";
constexpr std::string_view kShow = "\x1b[?25h";

std::string cup(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

struct StringSink : OutputSink {
  std::string out;
  int writes = 0;
  void write(const char* data, std::size_t size) override {
    out.append(data, size);
    ++writes;
  }
};

// What one cell of the emulated terminal shows.
struct Look {
  int fg = -1, bg = -1;
  bool bold = false, blink = false;
  friend bool operator==(const Look&, const Look&) = default;
};

struct TermCell {
  char32_t ch = ' ';
  Look look;
};

// Understands exactly what the ANSI defaults send and records anything else as an error, as
// well as any write outside the terminal and any reliance on automatic wrapping.
class Emulator {
 public:
  Emulator(int columns, int rows, char32_t fill = '#')
      : columns_(columns), rows_(rows), cells_(columns * rows, TermCell{fill, Look{}}) {}

  void feed(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      auto b = static_cast<unsigned char>(bytes[i]);
      if (b == 0x1b) {
        i = escape(bytes, i);
      } else if (b == 7) {
        ++bells;
        ++i;
      } else if (b < 0x20 || b == 0x7f) {
        error("raw control byte " + std::to_string(b));
        ++i;
      } else {
        i = print(bytes, i);
      }
    }
  }

  const TermCell& at(int row, int column) const { return cells_[row * columns_ + column]; }

  std::vector<std::string> errors;
  int row = 0, column = 0;
  bool cursorVisible = true;
  int bells = 0;

 private:
  void error(std::string e) { errors.push_back(std::move(e)); }

  std::size_t escape(std::string_view s, std::size_t i) {
    if (i + 1 >= s.size() || s[i + 1] != '[') {
      error("not a CSI sequence");
      return i + 1;
    }
    std::size_t j = i + 2;
    bool privateMode = j < s.size() && s[j] == '?';
    if (privateMode) ++j;
    std::vector<int> params{0};
    bool any = false;
    while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';')) {
      if (s[j] == ';') {
        params.push_back(0);
      } else {
        params.back() = params.back() * 10 + (s[j] - '0');
        any = true;
      }
      ++j;
    }
    if (j >= s.size()) {
      error("cut-off sequence");
      return j;
    }
    char final = s[j];
    if (privateMode && params[0] == 25 && (final == 'l' || final == 'h')) {
      cursorVisible = final == 'h';
    } else if (privateMode) {
      error("unknown private mode");
    } else if (final == 'H') {
      int r = params.size() > 0 && params[0] > 0 ? params[0] : 1;
      int c = params.size() > 1 && params[1] > 0 ? params[1] : 1;
      if (r > rows_ || c > columns_) error("cursor moved off the terminal");
      row = r - 1;
      column = c - 1;
      pendingWrap_ = false;
    } else if (final == 'J' && params[0] == 2) {
      for (auto& cell : cells_) cell = TermCell{' ', Look{-1, look_.bg, false, false}};
    } else if (final == 'm') {
      if (!any) params = {0};
      for (int p : params) sgr(p);
    } else {
      error(std::string("unknown sequence ") + final);
    }
    return j + 1;
  }

  void sgr(int p) {
    if (p == 0)
      look_ = Look{};
    else if (p == 1)
      look_.bold = true;
    else if (p == 5)
      look_.blink = true;
    else if (p >= 30 && p <= 37)
      look_.fg = p - 30;
    else if (p >= 90 && p <= 97)
      look_.fg = p - 90 + 8;
    else if (p >= 40 && p <= 47)
      look_.bg = p - 40;
    else
      error("unknown SGR " + std::to_string(p));
  }

  std::size_t print(std::string_view s, std::size_t i) {
    auto b = static_cast<unsigned char>(s[i]);
    char32_t c = b;
    std::size_t n = 1;
    if (b >= 0xE0) {
      n = 3;
      c = b & 0x0F;
    } else if (b >= 0xC0) {
      n = 2;
      c = b & 0x1F;
    }
    for (std::size_t k = 1; k < n && i + k < s.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    if (pendingWrap_) error("relied on automatic wrapping");
    if (row >= rows_ || column >= columns_) {
      error("wrote off the terminal");
    } else {
      cells_[row * columns_ + column] = TermCell{c, look_};
      if (column == columns_ - 1)
        pendingWrap_ = true;
      else
        ++column;
    }
    return i + n;
  }

  int columns_, rows_;
  std::vector<TermCell> cells_;
  Look look_;
  bool pendingWrap_ = false;
};

// Only the model's own operations bump its revision, which is what tells the renderer that a
// frame is due; the tests set cells directly (any byte, controls included) and then call this,
// which bumps the revision and leaves every cell, the cursor and the attribute as they were.
void touch(Screen& screen) {
  Cell kept = screen.cell(1, 1);
  int column = screen.cursorColumn(), row = screen.cursorRow();
  screen.placeCursor(1, 1);
  screen.writeText("?");
  screen.cell(1, 1) = kept;
  screen.placeCursor(column, row);
}

void set(Screen& screen, int column, int row, Cell cell) {
  screen.cell(column, row) = cell;
  touch(screen);
}

Look expectedLook(std::uint8_t attr, int colors) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  Look l;
  int fg = attr & 15;
  l.fg = kAnsi[fg & 7] + ((fg & 8) && colors >= 16 ? 8 : 0);
  l.bold = (fg & 8) && colors < 16;
  l.bg = kAnsi[(attr >> 4) & 7];
  l.blink = (attr & 0x80) != 0;
  return l;
}

class RendererTest : public ::testing::Test {
 protected:
  std::string frame() {
    sink.out.clear();
    sink.writes = 0;
    renderer.render(screen);
    return sink.out;
  }

  TerminalCaps caps = TerminalCaps::ansi();
  GlyphTable glyphs = GlyphTable::utf8();
  StringSink sink;
  Renderer renderer{caps, glyphs, sink};
  Screen screen;
};

TEST_F(RendererTest, FirstFrameClearsAndDrawsEveryCellInOneWrite) {
  std::string expected = std::string(kHide) + "\x1b[m\x1b[H\x1b[2J\x1b[37m\x1b[40m";
  for (int row = 1; row <= 25; ++row) {
    if (row > 1) expected += cup(row, 1);
    expected += std::string(80, ' ');
  }
  expected += cup(1, 1) + std::string(kShow);
  EXPECT_EQ(frame(), expected);
  EXPECT_EQ(sink.writes, 1);
}

TEST_F(RendererTest, LaterFramesSendOnlyWhatChanged) {
  frame();
  EXPECT_EQ(frame(), "") << "nothing changed";
  EXPECT_EQ(sink.writes, 0);

  set(screen, 5, 3, Cell{'A', 0x07});
  EXPECT_EQ(frame(), std::string(kHide) + cup(3, 5) + "A" + cup(1, 1) + std::string(kShow));

  screen.placeCursor(20, 10);
  EXPECT_EQ(frame(), cup(10, 20)) << "a cursor move alone";

  // Neighbouring cells follow each other without a cursor move; the cursor is already where
  // the model's cursor is after the last one.
  set(screen, 17, 10, Cell{'x', 0x07});
  set(screen, 18, 10, Cell{'y', 0x07});
  set(screen, 19, 10, Cell{'z', 0x07});
  EXPECT_EQ(frame(), std::string(kHide) + cup(10, 17) + "xyz" + std::string(kShow));
  EXPECT_EQ(sink.writes, 1);
}

TEST_F(RendererTest, AnAttributeIsSentOnceForTheCellsThatShareIt) {
  frame();
  set(screen, 1, 2, Cell{'A', 0x1E});
  set(screen, 2, 2, Cell{'B', 0x1E});
  set(screen, 10, 2, Cell{'C', 0x1E});
  set(screen, 11, 2, Cell{'D', 0x17});
  EXPECT_EQ(frame(), std::string(kHide) + cup(2, 1) + "\x1b[1m\x1b[33m\x1b[44mAB" + cup(2, 10) +
                         "C\x1b[m\x1b[37m\x1b[44mD" + cup(1, 1) + std::string(kShow));
}

struct Transition {
  int colors;
  std::uint8_t from, to;
  std::string_view sgr;
};

class AttributeTransitionTest : public ::testing::TestWithParam<Transition> {};

TEST_P(AttributeTransitionTest, SendsTheSmallestChange) {
  const Transition& t = GetParam();
  TerminalCaps caps = TerminalCaps::ansi(t.colors);
  GlyphTable glyphs = GlyphTable::utf8();
  StringSink sink;
  Renderer renderer(caps, glyphs, sink);
  Screen screen(t.from);
  renderer.render(screen);
  set(screen, 1, 1, Cell{'x', t.to});
  sink.out.clear();
  renderer.render(screen);
  EXPECT_EQ(sink.out,
            std::string(kHide) + std::string(t.sgr) + "x" + cup(1, 1) + std::string(kShow));
}

INSTANTIATE_TEST_SUITE_P(
    Colours, AttributeTransitionTest,
    ::testing::Values(
        // PC colour order to ANSI order.
        Transition{8, 0x07, 0x01, "\x1b[34m"}, Transition{8, 0x07, 0x03, "\x1b[36m"},
        Transition{8, 0x07, 0x04, "\x1b[31m"}, Transition{8, 0x07, 0x06, "\x1b[33m"},
        Transition{8, 0x07, 0x17, "\x1b[44m"}, Transition{8, 0x07, 0x67, "\x1b[43m"},
        // With 8 colours a bright foreground is bold, and only a reset takes bold away.
        Transition{8, 0x07, 0x0F, "\x1b[1m"}, Transition{8, 0x07, 0x0C, "\x1b[1m\x1b[31m"},
        Transition{8, 0x0F, 0x07, "\x1b[m\x1b[37m\x1b[40m"}, Transition{8, 0x0F, 0x0E, "\x1b[33m"},
        // With 16 colours bright ones are colours 8 to 15 and nothing is bold.
        Transition{16, 0x07, 0x0F, "\x1b[97m"}, Transition{16, 0x07, 0x09, "\x1b[94m"},
        Transition{16, 0x0F, 0x07, "\x1b[37m"},
        // Bit 7 blinks.
        Transition{8, 0x07, 0x87, "\x1b[5m"}, Transition{8, 0x87, 0x07, "\x1b[m\x1b[37m\x1b[40m"},
        Transition{8, 0x07, 0xCE, "\x1b[1m\x1b[5m\x1b[33m\x1b[41m"},
        Transition{8, 0x8F, 0x0F, "\x1b[m\x1b[1m\x1b[37m\x1b[40m"}));

struct GlyphCase {
  std::uint8_t byte;
  std::string_view utf8, ascii;
};

TEST(RendererGlyphs, ModelBytesGoOutAsGlyphsNeverRaw) {
  const GlyphCase cases[] = {
      {0x1B, "\xe2\x86\x90", "<"}, {0x07, "\xe2\x80\xa2", "*"}, {0x0A, "\xe2\x97\x99", "#"},
      {0x0D, "\xe2\x99\xaa", "*"}, {0x08, "\xe2\x97\x98", "#"}, {0x00, " ", " "},
      {0x7F, "\xe2\x8c\x82", "^"}, {0xC9, "\xe2\x95\x94", "+"}, {0xCD, "\xe2\x95\x90", "="},
      {0x9B, "\xc2\xa2", "c"},
  };
  TerminalCaps caps = TerminalCaps::ansi();
  for (bool utf8 : {true, false}) {
    GlyphTable glyphs = utf8 ? GlyphTable::utf8() : GlyphTable::ascii();
    for (const GlyphCase& c : cases) {
      StringSink sink;
      Renderer renderer(caps, glyphs, sink);
      Screen screen;
      renderer.render(screen);
      set(screen, 1, 1, Cell{c.byte, 0x07});
      sink.out.clear();
      renderer.render(screen);
      EXPECT_EQ(sink.out, std::string(kHide) + std::string(utf8 ? c.utf8 : c.ascii) + cup(1, 1) +
                              std::string(kShow))
          << "byte " << int(c.byte) << (utf8 ? " in UTF-8" : " in ASCII");
    }
  }
}

TEST_F(RendererTest, FullRedrawOnRequestAndAfterRelease) {
  frame();
  renderer.requestFullRedraw();
  EXPECT_EQ(frame().substr(0, 16), std::string(kHide) + "\x1b[m\x1b[H\x1b[2J");

  sink.out.clear();
  renderer.release();
  EXPECT_EQ(sink.out, "\x1b[m" + std::string(kShow));
  EXPECT_TRUE(renderer.fullRedrawPending());
  EXPECT_EQ(frame().substr(0, 16), std::string(kHide) + "\x1b[m\x1b[H\x1b[2J");

  renderer.setTerminalSize(80, 25);
  EXPECT_EQ(frame(), "") << "the same size again is no resize";
  renderer.setTerminalSize(80, 24);
  EXPECT_EQ(frame().substr(0, 16), std::string(kHide) + "\x1b[m\x1b[H\x1b[2J");
}

TEST_F(RendererTest, BellGoesOutAtOnce) {
  renderer.ringBell();
  EXPECT_EQ(sink.out, "\x07");
  EXPECT_EQ(sink.writes, 1);
}

// Random changes to the model, frame after frame, on terminals of several sizes: the emulated
// terminal must show the model in the part that fits, blanks elsewhere, and the cursor at the
// model's cursor, without a write outside the terminal or a reliance on wrapping.
struct Size {
  int columns, rows, colors;
};

class RendererReplayTest : public ::testing::TestWithParam<Size> {};

TEST_P(RendererReplayTest, TerminalShowsTheModel) {
  const Size size = GetParam();
  TerminalCaps caps = TerminalCaps::ansi(size.colors);
  GlyphTable glyphs = GlyphTable::utf8();
  StringSink sink;
  Renderer renderer(caps, glyphs, sink);
  renderer.setTerminalSize(size.columns, size.rows);
  Emulator term(size.columns, size.rows);
  Screen screen(0x1F);
  std::mt19937 random(size.columns * 100 + size.rows);

  for (int frameNumber = 0; frameNumber < 60; ++frameNumber) {
    int changes = frameNumber % 10 == 0 ? 400 : static_cast<int>(random() % 12);
    for (int i = 0; i < changes; ++i)
      screen.cell(1 + random() % 80, 1 + random() % 25) =
          Cell{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
    touch(screen);
    if (frameNumber % 7 == 3) screen.writeText("scrolls the window at the bottom row\r\n");
    screen.placeCursor(1 + random() % 80, 1 + random() % 25);
    if (frameNumber == 30) renderer.requestFullRedraw();

    sink.out.clear();
    sink.writes = 0;
    renderer.render(screen);
    term.feed(sink.out);
    ASSERT_TRUE(term.errors.empty()) << term.errors.front() << " in frame " << frameNumber;
    ASSERT_LE(sink.writes, 1);

    for (int row = 0; row < size.rows; ++row) {
      for (int column = 0; column < size.columns; ++column) {
        const TermCell& shown = term.at(row, column);
        if (row < 25 && column < 80) {
          const Cell& cell = screen.cell(column + 1, row + 1);
          ASSERT_EQ(shown.ch, cp437ToUnicode(cell.ch)) << "row " << row << " column " << column;
          ASSERT_EQ(shown.look, expectedLook(cell.attr, size.colors)) << "row " << row;
        } else {
          ASSERT_EQ(shown.ch, U' ') << "outside the model, row " << row << " column " << column;
          ASSERT_EQ(shown.look.bg, -1) << "outside the model, row " << row;
        }
      }
    }
    EXPECT_EQ(term.row, std::min(screen.cursorRow(), size.rows) - 1);
    EXPECT_EQ(term.column, std::min(screen.cursorColumn(), size.columns) - 1);
    EXPECT_TRUE(term.cursorVisible);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RendererReplayTest,
                         ::testing::Values(Size{80, 25, 8}, Size{80, 25, 16}, Size{80, 24, 8},
                                           Size{132, 43, 16}, Size{40, 10, 8}, Size{1, 1, 8},
                                           Size{100, 20, 16}));

TEST(RendererSize, UnknownSizeIsTakenAsTheModelsSize) {
  TerminalCaps caps = TerminalCaps::ansi();
  GlyphTable glyphs = GlyphTable::utf8();
  StringSink sink;
  Renderer renderer(caps, glyphs, sink);
  renderer.setTerminalSize(0, 0);
  EXPECT_EQ(renderer.terminalColumns(), 80);
  EXPECT_EQ(renderer.terminalRows(), 25);
}

}  // namespace
