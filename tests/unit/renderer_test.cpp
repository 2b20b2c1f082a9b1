// The renderer: exact bytes for the small frames, and whole frames replayed on the terminal
// emulator as terminals of several kinds (back-colour erase or not, repeat or not, 8, 16, 256
// or no colours, relative moves or cup alone) and compared with the model, with the byte counts
// of the frames a slow link cares about.
#include "console/term/output/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/screen.h"
#include "console/term/output/line_drawing.h"
#include "support/line_drawing_caps.h"
#include "support/terminal_emulator.h"

namespace {

// The ANSI defaults' take-over: scroll region, origin mode, insert mode, ASCII in G0,
// auto-wrap; then the Meta-key mode saved and set.
const std::string kAnsiTakeOver =
    "\x1b[1;25r\x1b[?6l\x1b[4l\x1b(B\x1b[?7h" + std::string(TerminalResets::kMetaSet);

struct StringSink : OutputSink {
  std::string out;
  int writes = 0;
  void write(const char* data, std::size_t size) override {
    out.append(data, size);
    ++writes;
  }
};

bool plainScreen(const Screen& screen) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      if (screen.cell(column, row).attr != 7) return false;
  return true;
}

// The kinds of terminal the frames are replayed on.
struct Kind {
  const char* name;
  int colors;
  bool bce, ech, rep, relative, lineFeedReturns;
  std::size_t firstFrameBytes;  // at most, for the menu-like screen
  bool ansiCup = true;
  bool lastCellScrolls = false, ich1 = false;
  // What the terminal's repeat does, and what the renderer is told of it (what the start-up
  // probe shows; without an answer it repeats single-byte glyphs only).
  Renderer::Repeat repeats = Renderer::Repeat::kAll;
  bool repeatsShown = true;
  // An 8-bit terminal in the C locale: ASCII stand-ins, or with the entry's line-drawing set.
  bool eightBit = false, lineDrawing = false;
  bool reverseIndex = false;  // ri: ESC M
};

// What the emulated terminal's repeat does, as the renderer names it.
TerminalEmulator::Repeats emulated(Renderer::Repeat repeat) {
  switch (repeat) {
    case Renderer::Repeat::kAll:
      return TerminalEmulator::Repeats::kAll;
    case Renderer::Repeat::kSingleByte:
      return TerminalEmulator::Repeats::kSingleByte;
    case Renderer::Repeat::kNone:
      break;
  }
  return TerminalEmulator::Repeats::kNone;
}

TerminalCaps capsFor(const Kind& k) {
  TerminalCaps caps = TerminalCaps::ansi(k.colors);
  caps.setBackColorErase(k.bce);
  if (k.colors == 0) caps.set(Cap::kSetaf, "").set(Cap::kSetab, "");
  if (k.ech) caps.set(Cap::kEch, "\x1b[%p1%dX");
  if (k.rep) caps.set(Cap::kRep, "%p1%c\x1b[%p2%{1}%-%db");
  if (k.relative)
    caps.set(Cap::kHpa, "\x1b[%i%p1%dG").set(Cap::kVpa, "\x1b[%i%p1%dd");
  else
    caps.set(Cap::kCuf, "").set(Cap::kCub, "").set(Cap::kCuu, "").set(Cap::kCud, "");
  // The same move as the ANSI cup, said another way, so that it must go through tparm.
  if (!k.ansiCup) caps.set(Cap::kCup, "\x1b[%i%p1%{0}%+%d;%p2%dH");
  caps.setLastCellScrolls(k.lastCellScrolls);
  if (k.ich1) caps.set(Cap::kIch1, "\x1b[@");
  if (k.reverseIndex) caps.set(Cap::kRi, "\x1bM");
  if (k.lineDrawing) setXtermLineDrawing(caps);
  return caps;
}

const Kind kKinds[] = {
    // Without bce every blue blank is written; without rep every frame glyph.
    {"ansi, 8 colours", 8, false, false, false, false, false, 4200},
    {"ansi, 16 colours, relative moves", 16, false, false, false, true, true, 4200},
    {"xterm: bce, ech, rep, 256 colours", 256, true, true, true, true, true, 1600},
    {"xterm without ONLCR", 256, true, true, true, true, false, 1600},
    // The vertical lines drawn upwards with a reverse index and a backspace.
    {"xterm with reverse index", 256, true, true, true, true, true, 1450, true, false, false,
     Renderer::Repeat::kAll, true, false, false, true},
    {"rep without bce", 16, false, true, true, true, true, 1950},
    {"linux console: bce, ech, 8 colours", 8, true, true, false, true, true, 3100},
    {"no colours (vt100)", 0, false, false, false, true, false, 2600},
    {"cup through tparm", 8, true, true, true, false, false, 1900, false},
    {"last cell scrolls, ich1", 8, false, false, false, true, true, 4200, true, true, true},
    // An entry with rep on a terminal that repeats only ASCII, not told: the frame lines are
    // written glyph by glyph, the blanks still repeated or erased.
    {"REP repeats only single bytes", 256, true, true, true, true, true, 3100, true, false, false,
     Renderer::Repeat::kSingleByte, false},
    // An entry with rep on a terminal that repeats nothing, as the probe showed.
    {"no REP", 256, false, true, true, true, true, 4200, true, false, false,
     Renderer::Repeat::kNone, true},
    // The probe showed an 8-bit terminal that repeats: every glyph is one byte.
    {"8-bit", 16, true, true, true, true, true, 1300, true, false, false,
     Renderer::Repeat::kSingleByte, true, true},
    {"line-drawing set", 16, true, true, true, true, true, 1300, true, false, false,
     Renderer::Repeat::kSingleByte, true, true, true},
};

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
  FrameBuffer buffer{sink};
  Renderer renderer{caps, glyphs, buffer};
  Screen screen;
};

TEST_F(RendererTest, FirstFrameTakesOverClearsAndWritesNoBlank) {
  // A plain screen: the terminal's own colours, its clear, and nothing else.
  EXPECT_EQ(frame(), kAnsiTakeOver + "\x1b[m\x1b[H\x1b[2J");
  EXPECT_EQ(sink.writes, 1);
}

TEST_F(RendererTest, LaterFramesSendOnlyWhatChanged) {
  frame();
  EXPECT_EQ(frame(), "") << "nothing changed";
  EXPECT_EQ(sink.writes, 0);

  screen.setCell(5, 3, Cell{'A', 0x07});
  EXPECT_EQ(frame(), "\x1b[3;5HA\x1b[2A\r") << "there and back the short way";

  screen.placeCursor(20, 10);
  EXPECT_EQ(frame(), "\x1b[10;20H") << "a cursor move alone";

  // Neighbouring cells follow each other without a cursor move; the cursor is already where
  // the model's cursor is after the last one.
  screen.setCell(17, 10, Cell{'x', 0x07});
  screen.setCell(18, 10, Cell{'y', 0x07});
  screen.setCell(19, 10, Cell{'z', 0x07});
  EXPECT_EQ(frame(), "\b\b\bxyz");
  EXPECT_EQ(sink.writes, 1);
}

TEST_F(RendererTest, AClockTickIsTheDigitAndTwoShortMoves) {
  screen.setCell(80, 25, Cell{'*', 0x1E});  // a coloured screen
  for (int i = 0; i < 8; ++i)
    screen.setCell(30 + i, 17, Cell{static_cast<std::uint8_t>("12:00:00"[i]), 0x1A});
  screen.placeCursor(38, 17);
  frame();
  screen.setCell(37, 17, Cell{'1', 0x1A});
  EXPECT_EQ(frame(), "\b\x1b[32m1") << "the clock's colour after the last cell of the frame";
  screen.setCell(36, 17, Cell{'1', 0x1A});
  screen.setCell(37, 17, Cell{'0', 0x1A});
  EXPECT_EQ(frame(), "\b\b10");
}

TEST_F(RendererTest, AnAttributeIsSentOnceForTheCellsThatShareIt) {
  frame();
  screen.setCell(1, 2, Cell{'A', 0x1E});
  screen.setCell(2, 2, Cell{'B', 0x1E});
  screen.setCell(10, 2, Cell{'C', 0x1E});
  screen.setCell(11, 2, Cell{'D', 0x17});
  // No longer plain: redrawn with explicit colours, 7 included, and the cursor hidden meanwhile.
  const std::string out = frame();
  EXPECT_NE(out.find("\x1b[1m\x1b[33;44mAB"), std::string::npos) << out;
  EXPECT_NE(out.find("C\x1b[m\x1b[37;44mD"), std::string::npos) << out;
  EXPECT_EQ(out.substr(0, 6), "\x1b[?25l");
  EXPECT_TRUE(out.ends_with("\x1b[?25h"));
}

struct Transition {
  int colors;
  std::uint8_t from, to;
  std::string_view sgr;
};

// The case in the test's name: "07_to_0F_in_8_colours".
void PrintTo(const Transition& t, std::ostream* os) {
  const auto hex = [](std::uint8_t b) {
    return std::string{"0123456789ABCDEF"[b >> 4], "0123456789ABCDEF"[b & 15]};
  };
  *os << hex(t.from) << "_to_" << hex(t.to)
      << (t.colors == 0 ? "_without_colours" : "_in_" + std::to_string(t.colors) + "_colours");
}

class AttributeTransitionTest : public ::testing::TestWithParam<Transition> {};

TEST_P(AttributeTransitionTest, SendsTheSmallestChange) {
  const Transition& t = GetParam();
  TerminalCaps caps = TerminalCaps::ansi(t.colors);
  if (t.colors == 0) caps.set(Cap::kSetaf, "").set(Cap::kSetab, "");
  GlyphTable glyphs = GlyphTable::utf8();
  StringSink sink;
  FrameBuffer frame(sink);
  Renderer renderer(caps, glyphs, frame);
  Screen screen(t.from);
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) screen.setCell(column, row, Cell{'o', t.from});
  screen.setCell(80, 1, Cell{'#', 0x70});  // never a plain screen
  renderer.render(screen);
  screen.setCell(1, 1, Cell{'x', t.to});
  sink.out.clear();
  renderer.render(screen);
  EXPECT_EQ(sink.out, std::string(t.sgr) + "x\r");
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
        Transition{8, 0x0F, 0x07, "\x1b[m\x1b[37;40m"}, Transition{8, 0x0F, 0x0E, "\x1b[33m"},
        // With 16 colours bright ones are colours 8 to 15 and nothing is bold.
        Transition{16, 0x07, 0x0F, "\x1b[97m"}, Transition{16, 0x07, 0x09, "\x1b[94m"},
        Transition{16, 0x0F, 0x07, "\x1b[37m"},
        // Bit 7 blinks.
        Transition{8, 0x07, 0x87, "\x1b[5m"}, Transition{8, 0x87, 0x07, "\x1b[m\x1b[37;40m"},
        Transition{8, 0x07, 0xCE, "\x1b[1m\x1b[5m\x1b[33;41m"},
        Transition{8, 0x8F, 0x0F, "\x1b[m\x1b[1m\x1b[37;40m"},
        // Without colours: bold for bright, blink as blink, never a colour.
        Transition{0, 0x07, 0x17, ""}, Transition{0, 0x07, 0x8C, "\x1b[1m\x1b[5m"}),
    ::testing::PrintToStringParamName());

struct GlyphCase {
  std::uint8_t byte;
  std::string_view utf8, ascii;
};

TEST(RendererGlyphs, ModelBytesGoOutAsGlyphsNeverRaw) {
  const GlyphCase cases[] = {
      {0x1B, "\xe2\x86\x90", "<"}, {0x07, "\xe2\x80\xa2", "*"}, {0x0A, "\xe2\x97\x99", "#"},
      {0x0D, "\xe2\x99\xaa", "*"}, {0x08, "\xe2\x97\x98", "#"}, {0x7F, "\xe2\x8c\x82", "^"},
      {0xC9, "\xe2\x95\x94", "+"}, {0xCD, "\xe2\x95\x90", "="}, {0x9B, "\xc2\xa2", "c"},
  };
  TerminalCaps caps = TerminalCaps::ansi();
  for (bool utf8 : {true, false}) {
    GlyphTable glyphs = utf8 ? GlyphTable::utf8() : GlyphTable::ascii();
    for (const GlyphCase& c : cases) {
      StringSink sink;
      FrameBuffer frame(sink);
      Renderer renderer(caps, glyphs, frame);
      Screen screen;
      renderer.render(screen);
      screen.setCell(1, 1, Cell{c.byte, 0x07});
      sink.out.clear();
      renderer.render(screen);
      EXPECT_EQ(sink.out, std::string(utf8 ? c.utf8 : c.ascii) + "\r")
          << "byte " << int(c.byte) << (utf8 ? " in UTF-8" : " in ASCII");
    }
  }
}

TEST_F(RendererTest, FullRedrawOnRequestAndAfterRelease) {
  frame();
  renderer.requestFullRedraw();
  // The terminal is put right again, but the Meta-key mode is saved only once per take-over.
  EXPECT_EQ(frame(), "\x1b[1;25r\x1b[?6l\x1b[4l\x1b(B\x1b[?7h\x1b[m\x1b[H\x1b[2J");

  sink.out.clear();
  renderer.release();
  // The frame left the attributes plain: no second reset.
  EXPECT_EQ(sink.out, "\x1b[?25h" + std::string(TerminalResets::kMetaRestore));
  EXPECT_TRUE(renderer.fullRedrawPending());
  EXPECT_EQ(frame(), kAnsiTakeOver + "\x1b[m\x1b[H\x1b[2J");

  renderer.setTerminalSize(80, 25);
  EXPECT_EQ(frame(), "") << "the same size again is no resize";
  renderer.setTerminalSize(80, 24);
  EXPECT_EQ(frame(), "\x1b[1;24r\x1b[?6l\x1b[4l\x1b(B\x1b[?7h\x1b[m\x1b[H\x1b[2J");
}

TEST_F(RendererTest, ACursorOnAHiddenRowEndsOnAFreshLineBelowTheLastShown) {
  renderer.setTerminalSize(80, 24);
  screen.placeCursor(1, 25);
  screen.writeText("[exit 0]");
  frame();
  sink.out.clear();
  renderer.release();
  EXPECT_EQ(sink.out, "\r\r\n\x1b[?25h" + std::string(TerminalResets::kMetaRestore));

  // On a terminal that shows the row, nothing is added (the plain frame left no attributes to
  // reset).
  renderer.setTerminalSize(80, 25);
  frame();
  sink.out.clear();
  renderer.release();
  EXPECT_EQ(sink.out, "\x1b[?25h" + std::string(TerminalResets::kMetaRestore));
}

TEST_F(RendererTest, BellGoesOutAtOnce) {
  renderer.ringBell();
  EXPECT_EQ(sink.out, "\x07");
  EXPECT_EQ(sink.writes, 1);
}

// The terminal's reset strings, per capability set: what a frame takes over with and what the
// end leaves, each part only where the terminal has the capability.
struct ResetCase {
  const char* name;
  std::vector<std::pair<Cap, std::string_view>> caps;
  std::string_view drawState, restoreOwned, restoreLeft;
};

TEST(RendererResets, TakeOverAndEndStringsFollowTheCapabilities) {
  const ResetCase cases[] = {
      {"ANSI defaults",
       {},
       "\x1b[1;25r\x1b[?6l\x1b[4l\x1b(B\x1b[?7h",
       "\x1b[m\x1b[?25h\x1b[?1036r",
       "\x1b[m\x1b[?25h"},
      {"xterm",
       {{Cap::kSgr0, "\x1b(B\x1b[m"},
        {Cap::kRmacs, "\x1b(B"},
        {Cap::kCnorm, "\x1b[?12l\x1b[?25h"},
        {Cap::kRmcup, "\x1b[?1049l\x1b[23;0;0t"},
        {Cap::kRmkx, "\x1b[?1l\x1b>"},
        {Cap::kXm, "\x1b[?1006;1000%?%p1%{1}%=%th%el%;"},
        {Cap::kKmous, "\x1b[<"},
        {Cap::kBd, "\x1b[?2004l"}},
       "\x1b[1;25r\x1b[?6l\x1b[4l\x1b[?7h\x1b[?1049l\x1b[?1l\x1b>"
       "\x1b[?1000;1002;1003;1006l\x1b[?2004l",
       "\x1b(B\x1b[m\x1b[?12l\x1b[?25h\x1b[?1036r",
       "\x1b(B\x1b[m\x1b[?12l\x1b[?25h\x1b[?1l\x1b>\x1b[?1000;1002;1003;1006l"
       "\x1b[?2004l\x1b[?1047l"},
      {"vt100: no insert mode, charset by SI",
       {{Cap::kSgr0, "\x1b[m\x0f"},
        {Cap::kRmacs, "\x0f"},
        {Cap::kRmir, ""},
        {Cap::kCnorm, ""},
        {Cap::kCivis, ""},
        {Cap::kRmkx, "\x1b[?1l\x1b>"}},
       "\x1b[1;25r\x1b[?6l\x1b(B\x1b[?7h\x1b[?1l\x1b>",
       "\x1b[m\x0f\x1b[?1036r",
       "\x1b[m\x0f\x1b[?1l\x1b>"},
      {"rxvt: screen switch after a region reset, no auto-wrap string",
       {{Cap::kRmcup, "\x1b[r\x1b[?1049l"}, {Cap::kSmam, ""}, {Cap::kCsr, ""}},
       "\x1b[4l\x1b[?1049l",
       "\x1b[m\x1b[?25h\x1b[?1036r",
       "\x1b[m\x1b[?25h\x1b[?1047l"},
  };
  for (const ResetCase& c : cases) {
    TerminalCaps caps = TerminalCaps::ansi();
    for (const auto& [cap, s] : c.caps) caps.set(cap, s);
    GlyphTable glyphs = GlyphTable::utf8();
    StringSink sink;
    FrameBuffer frame(sink);
    Renderer renderer(caps, glyphs, frame);
    EXPECT_EQ(renderer.drawState(), c.drawState) << c.name;
    EXPECT_EQ(renderer.restoreSequence(), c.restoreLeft) << c.name << ", before a frame";
    Screen screen;
    renderer.render(screen);
    EXPECT_EQ(renderer.restoreSequence(), c.restoreOwned) << c.name << ", frames shown";
    sink.out.clear();
    renderer.release();
    // The sequence, less the attribute reset that the plain frame has already sent.
    std::string_view written = c.restoreOwned;
    if (written.starts_with(caps.get(Cap::kSgr0)))
      written.remove_prefix(caps.get(Cap::kSgr0).size());
    EXPECT_EQ(sink.out, written) << c.name << ": release writes the sequence";
    EXPECT_EQ(renderer.restoreSequence(), c.restoreLeft) << c.name << ", handed over";
  }
}

// A screen like the menu's: a blue background with black margins, double frames in four
// colours, a title, labels and names on one page or the next.
void paintMenuLike(Screen& screen, int page) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      screen.setCell(column, row, Cell{' ', static_cast<std::uint8_t>(column <= 4 ? 0x07 : 0x17)});
  const std::uint8_t colours[4] = {0x1E, 0x1B, 0x1D, 0x1A};
  for (int f = 0; f < 4; ++f) {
    const int left = 5 + 2 * f, right = 78 - 2 * f, top = 1 + f, bottom = 19 - f;
    for (int column = left; column <= right; ++column) {
      screen.setCell(column, top, Cell{0xCD, colours[f]});
      screen.setCell(column, bottom, Cell{0xCD, colours[f]});
    }
    for (int row = top; row <= bottom; ++row) {
      screen.setCell(left, row, Cell{0xBA, colours[f]});
      screen.setCell(right, row, Cell{0xBA, colours[f]});
    }
  }
  const char* title = " Workstation ";
  for (int i = 0; title[i]; ++i)
    screen.setCell(34 + i, 3, Cell{static_cast<std::uint8_t>(title[i]), 0x1F});
  for (int k = 0; k < 10; ++k) {
    const int row = 6 + 2 * (k / 2), column = k % 2 == 0 ? 16 : 46;
    std::string label = "F" + std::to_string(k + 1);
    std::string name = "Entry number " + std::to_string(page * 10 + k + 1);
    if ((k + page) % 3 == 0) name += " long";
    for (std::size_t i = 0; i < label.size(); ++i)
      screen.setCell(column + static_cast<int>(i), row,
                     Cell{static_cast<std::uint8_t>(label[i]), 0x1F});
    for (std::size_t i = 0; i < name.size(); ++i)
      screen.setCell(column + 4 + static_cast<int>(i), row,
                     Cell{static_cast<std::uint8_t>(name[i]), 0x1E});
  }
  screen.placeCursor(1, 25);
}

void blankScreen(Screen& screen) {
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) screen.setCell(column, row, Cell{' ', 0x07});
  screen.placeCursor(1, 1);
}

// Replays frames on the emulator and checks that it shows the model.
class Replay {
 public:
  Replay(const Kind& kind, int columns = 80, int rows = 25)
      : kind_(kind),
        caps_(capsFor(kind)),
        glyphs_(kind.eightBit ? GlyphTable::ascii() : GlyphTable::utf8()),
        renderer_(caps_, glyphs_, frame_),
        term_(columns, rows,
              {.bce = kind.bce,
               .lineFeedReturns = kind.lineFeedReturns,
               .lastCellScrolls = kind.lastCellScrolls,
               .repeats = emulated(kind.repeats),
               .eightBit = kind.eightBit}),
        columns_(columns),
        rows_(rows) {
    if (kind.repeatsShown) renderer_.setRepeat(kind.repeats);
    renderer_.setTerminalSize(columns, rows);
    renderer_.setLineFeedReturns(kind.lineFeedReturns);
  }

  // The bytes of one frame, after checking the picture.
  std::size_t frame(const Screen& screen) {
    sink_.out.clear();
    sink_.writes = 0;
    renderer_.render(screen);
    term_.feed(sink_.out);
    EXPECT_TRUE(term_.errors.empty()) << kind_.name << ": " << term_.errors.front();
    term_.errors.clear();
    EXPECT_FALSE(term_.lineDrawing()) << kind_.name << ": the line-drawing set left on";
    // One write, unless the frame is larger than the buffer (random frames can be).
    EXPECT_LE(sink_.writes, 1 + static_cast<int>(sink_.out.size() / FrameBuffer::kSize))
        << kind_.name;
    check(screen);
    return sink_.out.size();
  }

  void check(const Screen& screen) const {
    const bool plain = plainScreen(screen);
    for (int row = 0; row < rows_; ++row) {
      for (int column = 0; column < columns_; ++column) {
        const TermCell& shown = term_.at(row, column);
        // A terminal one column wide whose last cell scrolls has no way to show that cell.
        if (kind_.lastCellScrolls && columns_ == 1 && row == rows_ - 1) continue;
        if (row < 25 && column < 80) {
          const Cell& cell = screen.cell(column + 1, row + 1);
          const Look want = expectedLook(cell.attr, kind_.colors, plain);
          ASSERT_EQ(shown.ch, expectedGlyph(cell.ch))
              << kind_.name << ", row " << row << " column " << column;
          // A blank shows only its background.
          if (shown.ch == U' ')
            ASSERT_EQ(shown.look.bg, want.bg) << kind_.name << ", row " << row << " col " << column;
          else
            ASSERT_EQ(shown.look, want) << kind_.name << ", row " << row << " column " << column;
        } else {
          ASSERT_EQ(shown.ch, U' ') << "outside the model, row " << row << " column " << column;
          ASSERT_EQ(shown.look.bg, -1) << "outside the model, row " << row;
        }
      }
    }
    EXPECT_EQ(term_.row, std::min(screen.cursorRow(), rows_) - 1) << kind_.name;
    EXPECT_EQ(term_.column, std::min(screen.cursorColumn(), columns_) - 1) << kind_.name;
    EXPECT_TRUE(term_.cursorVisible) << kind_.name;
  }

  Renderer& renderer() { return renderer_; }
  const TerminalEmulator& terminal() const { return term_; }
  // How many writes the last frame took.
  int writes() const { return sink_.writes; }

  // The glyph a model byte shows as on this kind of terminal.
  char32_t expectedGlyph(std::uint8_t b) const {
    if (kind_.lineDrawing && lineDrawingName(b) != 0) return lineDrawingGlyph(lineDrawingName(b));
    if (kind_.eightBit) return static_cast<unsigned char>(asciiStandIn(b));
    return cp437ToUnicode(b);
  }

 private:
  const Kind& kind_;
  TerminalCaps caps_;
  GlyphTable glyphs_;
  StringSink sink_;
  FrameBuffer frame_{sink_};
  Renderer renderer_;
  TerminalEmulator term_;
  int columns_, rows_;
};

// Also: a whole frame of the menu goes out in one write on every kind of terminal, where it is
// largest too (no bce, no rep), since a frame cut in two can show half drawn on a slow link.
TEST(RendererKinds, MenuFramesShowTheModelInFewBytes) {
  for (const Kind& kind : kKinds) {
    Replay replay(kind);
    Screen screen;
    paintMenuLike(screen, 0);
    const std::size_t first = replay.frame(screen);
    EXPECT_EQ(replay.writes(), 1) << kind.name << ": the first frame, " << first << " B";
    EXPECT_TRUE(replay.terminal().metaMode()) << kind.name << ": Meta keys with an ESC prefix";
    paintMenuLike(screen, 1);
    const std::size_t turn = replay.frame(screen);
    blankScreen(screen);
    const std::size_t clear = replay.frame(screen);
    paintMenuLike(screen, 0);
    const std::size_t back = replay.frame(screen);
    EXPECT_EQ(replay.writes(), 1) << kind.name << ": the repaint, " << back << " B";

    EXPECT_LE(first, kind.firstFrameBytes) << kind.name;
    EXPECT_LE(back, first) << kind.name << ": no second take-over of the Meta-key mode";
    EXPECT_LE(turn, 220u) << kind.name;
    EXPECT_LE(clear, 48u) << kind.name << ": the plain screen is the terminal's own clear";
  }
}

TEST(RendererKinds, NoCursorHidingWhereTheEntryHasNone) {
  TerminalCaps caps = TerminalCaps::ansi(0);
  caps.set(Cap::kCivis, "").set(Cap::kCnorm, "").set(Cap::kSetaf, "").set(Cap::kSetab, "");
  GlyphTable glyphs = GlyphTable::utf8();
  StringSink sink;
  FrameBuffer frame(sink);
  Renderer renderer(caps, glyphs, frame);
  Screen screen;
  paintMenuLike(screen, 0);
  renderer.render(screen);
  renderer.release();
  EXPECT_EQ(sink.out.find("\x1b[?25"), std::string::npos);
  // Every attribute change is a reset, bold or blink.
  for (std::size_t at = sink.out.find("\x1b["); at != std::string::npos;
       at = sink.out.find("\x1b[", at + 1)) {
    const std::size_t end = sink.out.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && sink.out[end] == 'm') {
      const std::string params = sink.out.substr(at + 2, end - at - 2);
      EXPECT_TRUE(params.empty() || params == "1" || params == "5") << params;
    }
  }
}

// Random changes to the model, frame after frame, on terminals of several sizes and kinds: the
// emulated terminal must show the model in the part that fits, blanks elsewhere, and the cursor
// at the model's cursor, without a write outside the terminal or a reliance on wrapping.
struct Size {
  int columns, rows;
};

// The size in the test's name: "80x25".
void PrintTo(const Size& size, std::ostream* os) {
  *os << size.columns << 'x' << size.rows;
}

class RendererReplayTest : public ::testing::TestWithParam<Size> {};

TEST_P(RendererReplayTest, TerminalShowsTheModel) {
  const Size size = GetParam();
  for (const Kind& kind : kKinds) {
    Replay replay(kind, size.columns, size.rows);
    Screen screen(0x1F);
    std::mt19937 random(size.columns * 100 + size.rows);
    for (int frameNumber = 0; frameNumber < 40; ++frameNumber) {
      int changes = frameNumber % 10 == 0 ? 400 : static_cast<int>(random() % 12);
      for (int i = 0; i < changes; ++i) {
        // Runs of one cell, blanks among them, so that erases and repeats have work.
        const int column = 1 + random() % 80, row = 1 + random() % 25;
        const int length = 1 + random() % 12;
        const Cell cell{static_cast<std::uint8_t>(random() % 3 == 0 ? ' ' : random()),
                        static_cast<std::uint8_t>(random())};
        for (int k = 0; k < length && column + k <= 80; ++k) screen.setCell(column + k, row, cell);
      }
      if (frameNumber % 7 == 3) screen.writeText("scrolls the window at the bottom row\r\n");
      if (frameNumber == 20) blankScreen(screen);
      screen.placeCursor(1 + random() % 80, 1 + random() % 25);
      if (frameNumber == 30) replay.renderer().requestFullRedraw();
      replay.frame(screen);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RendererReplayTest,
                         ::testing::Values(Size{80, 25}, Size{80, 24}, Size{132, 43}, Size{40, 10},
                                           Size{1, 1}, Size{100, 20}),
                         ::testing::PrintToStringParamName());

// A terminal that scrolls when its bottom-right cell is written: with ich1 or ich the glyph
// goes in one cell to the left and is pushed into place, so the whole bottom row shows and the
// screen does not move; without either, that one cell is left as the clear made it.
TEST(RendererLastCell, BottomRightCellIsDrawnWithoutScrolling) {
  const struct {
    const char* name;
    const char* ich1;
    const char* ich;
    const char* bottomRow;
  } cases[] = {
      {"ich1", "\x1b[@", "",
       "╚═════════════════════════════════════════════════════════════════════════════XY"},
      {"ich", "", "\x1b[%p1%d@",
       "╚═════════════════════════════════════════════════════════════════════════════XY"},
      {"no insert", "", "",
       "╚═════════════════════════════════════════════════════════════════════════════X "},
  };
  for (const auto& c : cases) {
    TerminalCaps caps = TerminalCaps::ansi();
    caps.setLastCellScrolls(true).set(Cap::kIch1, c.ich1).set(Cap::kIch, c.ich);
    GlyphTable glyphs = GlyphTable::utf8();
    StringSink sink;
    FrameBuffer frame(sink);
    Renderer renderer(caps, glyphs, frame);
    renderer.setTerminalSize(80, 25);
    renderer.setLineFeedReturns(false);
    TerminalEmulator term(80, 25, {.lastCellScrolls = true});
    Screen screen;
    blankScreen(screen);
    screen.setCell(1, 1, Cell{0xC9, 0x07});   // ╔
    screen.setCell(1, 25, Cell{0xC8, 0x07});  // ╚
    for (int column = 2; column <= 78; ++column) screen.setCell(column, 25, Cell{0xCD, 0x07});
    screen.setCell(79, 25, Cell{'X', 0x1E});
    screen.setCell(80, 25, Cell{'Y', 0x4F});
    renderer.render(screen);
    term.feed(sink.out);

    EXPECT_EQ(term.errors, std::vector<std::string>{}) << c.name;
    EXPECT_EQ(term.text(0, 0, 1), "╔") << c.name << ": the screen scrolled";
    EXPECT_EQ(term.text(24), c.bottomRow) << c.name;
    EXPECT_EQ(term.at(24, 78).look, (Look{3, 4, true, false})) << c.name;
    if (std::string_view(c.bottomRow).ends_with('Y')) {
      EXPECT_EQ(term.at(24, 79).look, (Look{7, 1, true, false})) << c.name;
    }
  }
}

TEST(RendererSize, UnknownSizeIsTakenAsTheModelsSize) {
  TerminalCaps caps = TerminalCaps::ansi();
  GlyphTable glyphs = GlyphTable::utf8();
  StringSink sink;
  FrameBuffer frame(sink);
  Renderer renderer(caps, glyphs, frame);
  renderer.setTerminalSize(0, 0);
  EXPECT_EQ(renderer.terminalColumns(), 80);
  EXPECT_EQ(renderer.terminalRows(), 25);
}

}  // namespace
