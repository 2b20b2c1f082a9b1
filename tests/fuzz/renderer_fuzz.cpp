// Arbitrary frames on terminals of arbitrary kinds and sizes, replayed on the test terminal
// emulator: after every frame the terminal shows the model in the part that fits (each glyph in
// its look, each blank in its background), blanks in the default colours outside it, and the
// cursor at the model's cursor, with no sequence the emulator does not know, no write outside
// the terminal and no reliance on wrapping or scrolling.
//
// Input: two bytes for the terminal, two for its size, then records that change the model or the
// renderer. The first byte: bits 0-1 no, 8, 16 or 256 colours, bit 2 bce, bit 3
// ech, bit 4 rep, bit 5 hpa and vpa, bit 6 no relative moves, bit 7 the output turns LF into
// CR LF. The second: bit 0 a bottom-right cell that scrolls (with ich1), bit 1 ri, bit 2 cup
// through tparm, bit 3 the line-drawing set, bit 4 one byte a cell (ASCII stand-ins), bits 5-6
// the repeat the renderer is told of. Then the columns (1 to 100) and rows (1 to 30). A record
// of five bytes: the first's low three bits say what it does (a run of one cell along a row, a
// rectangle of one cell, a vertical line, the cursor placed, a full redraw asked for, a release,
// a frame) and its other bits how far, then a column, a row, a byte and an attribute; a frame
// follows every record that changes the model.
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/model/cp437.h"
#include "console/model/screen.h"
#include "console/term/output/line_drawing.h"
#include "console/term/output/renderer.h"
#include "fuzz_check.h"
#include "support/line_drawing_caps.h"
#include "support/terminal_emulator.h"

namespace {

struct StringSink : OutputSink {
  std::string out;
  FUZZ_HARNESS void write(const char* data, std::size_t size) override { out.append(data, size); }
};

struct Kind {
  int colors = 8;
  bool bce = false, rep = false, lineFeedReturns = false, lastCellScrolls = false;
  bool lineDrawing = false, eightBit = false;
  Renderer::Repeat repeat = Renderer::Repeat::kAll;
};

FUZZ_HARNESS TerminalCaps capsFor(std::uint8_t a, std::uint8_t b, Kind& kind) {
  static constexpr int kColors[4] = {0, 8, 16, 256};
  kind.colors = kColors[a & 3];
  kind.bce = (a & 4) != 0;
  kind.rep = (a & 16) != 0;
  kind.lineFeedReturns = (a & 128) != 0;
  kind.lastCellScrolls = (b & 1) != 0;
  kind.lineDrawing = (b & 8) != 0;
  kind.eightBit = (b & 16) != 0;
  static constexpr Renderer::Repeat kRepeats[3] = {
      Renderer::Repeat::kAll, Renderer::Repeat::kSingleByte, Renderer::Repeat::kNone};
  kind.repeat = kRepeats[((b >> 5) & 3) % 3];

  TerminalCaps caps = TerminalCaps::ansi(kind.colors);
  caps.setBackColorErase(kind.bce);
  if (kind.colors == 0) caps.set(Cap::kSetaf, "").set(Cap::kSetab, "");
  if (a & 8) caps.set(Cap::kEch, "\x1b[%p1%dX");
  if (kind.rep) caps.set(Cap::kRep, "%p1%c\x1b[%p2%{1}%-%db");
  if (a & 32) caps.set(Cap::kHpa, "\x1b[%i%p1%dG").set(Cap::kVpa, "\x1b[%i%p1%dd");
  if (a & 64) caps.set(Cap::kCuf, "").set(Cap::kCub, "").set(Cap::kCuu, "").set(Cap::kCud, "");
  caps.setLastCellScrolls(kind.lastCellScrolls);
  if (kind.lastCellScrolls) caps.set(Cap::kIch1, "\x1b[@");
  if (b & 2) caps.set(Cap::kRi, "\x1bM");
  if (b & 4) caps.set(Cap::kCup, "\x1b[%i%p1%{0}%+%d;%p2%dH");
  if (kind.lineDrawing) setXtermLineDrawing(caps);
  return caps;
}

// The line-drawing set stands in only for the ASCII stand-ins of lines, never for UTF-8 glyphs.
FUZZ_HARNESS char32_t expectedGlyph(std::uint8_t b, const Kind& kind) {
  if (!kind.eightBit) return cp437ToUnicode(b);
  if (kind.lineDrawing && lineDrawingName(b) != 0) return lineDrawingGlyph(lineDrawingName(b));
  return static_cast<unsigned char>(asciiStandIn(b));
}

FUZZ_HARNESS void checkPicture(const Screen& screen, const TerminalEmulator& term,
                               const Kind& kind) {
  bool plain = true;
  for (int row = 1; row <= kScreenRows && plain; ++row)
    for (int column = 1; column <= kScreenColumns && plain; ++column)
      plain = screen.cell(column, row).attr == 7;
  for (int row = 0; row < term.rows(); ++row) {
    for (int column = 0; column < term.columns(); ++column) {
      // A terminal one column wide whose last cell scrolls has no way to show that cell.
      if (kind.lastCellScrolls && term.columns() == 1 && row == term.rows() - 1) continue;
      const TermCell& shown = term.at(row, column);
      if (row >= kScreenRows || column >= kScreenColumns) {
        FUZZ_CHECK(shown.ch == U' ' && shown.look.bg == -1, "outside the model, row %d column %d",
                   row, column);
        continue;
      }
      const Cell cell = screen.cell(column + 1, row + 1);
      const Look want = expectedLook(cell.attr, kind.colors, plain);
      FUZZ_CHECK(shown.ch == expectedGlyph(cell.ch, kind), "row %d column %d: U+%04X for byte %d",
                 row, column, static_cast<unsigned>(shown.ch), cell.ch);
      // A blank shows only its background.
      if (shown.ch == U' ')
        FUZZ_CHECK(shown.look.bg == want.bg, "row %d column %d: background %d, not %d", row, column,
                   shown.look.bg, want.bg);
      else
        FUZZ_CHECK(shown.look == want, "row %d column %d: look %d/%d, not %d/%d", row, column,
                   shown.look.fg, shown.look.bg, want.fg, want.bg);
    }
  }
  FUZZ_CHECK(term.row == std::min(screen.cursorRow(), term.rows()) - 1 &&
                 term.column == std::min(screen.cursorColumn(), term.columns()) - 1,
             "cursor at %d,%d", term.row, term.column);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  Kind kind;
  const TerminalCaps caps = capsFor(data[0], data[1], kind);
  const int columns = 1 + data[2] % 100, rows = 1 + data[3] % 30;
  const GlyphTable glyphs = kind.eightBit ? GlyphTable::ascii() : GlyphTable::utf8();
  StringSink sink;
  FrameBuffer buffer(sink);
  Renderer renderer(caps, glyphs, buffer);
  renderer.setTerminalSize(columns, rows);
  renderer.setLineFeedReturns(kind.lineFeedReturns);
  renderer.setRepeat(kind.repeat);
  TerminalEmulator::Repeats repeats = TerminalEmulator::Repeats::kAll;
  if (kind.repeat == Renderer::Repeat::kSingleByte)
    repeats = TerminalEmulator::Repeats::kSingleByte;
  else if (kind.repeat == Renderer::Repeat::kNone)
    repeats = TerminalEmulator::Repeats::kNone;
  TerminalEmulator term(columns, rows,
                        {.bce = kind.bce,
                         .lineFeedReturns = kind.lineFeedReturns,
                         .lastCellScrolls = kind.lastCellScrolls,
                         .repeats = repeats,
                         .eightBit = kind.eightBit});
  Screen screen(0x1F);
  const auto frame = [&] {
    sink.out.clear();
    renderer.render(screen);
    term.feed(sink.out);
    FUZZ_CHECK(term.errors.empty(), "%s", term.errors.front().c_str());
    FUZZ_CHECK(!term.lineDrawing(), "the line-drawing set left on");
    checkPicture(screen, term, kind);
  };
  frame();
  for (std::size_t i = 4; i + 5 <= size; i += 5) {
    const std::uint8_t* r = data + i;
    const int column = 1 + r[1] % kScreenColumns, row = 1 + r[2] % kScreenRows;
    const Cell cell{r[3], r[4]};
    switch (r[0] & 7) {
      case 0:
      case 1: {  // a run of one cell along the row
        const int length = 1 + (r[0] >> 3);
        for (int k = 0; k < length && column + k <= kScreenColumns; ++k)
          screen.setCell(column + k, row, cell);
        break;
      }
      case 2: {  // a rectangle of one cell
        const int width = 1 + (r[0] >> 3) % 8 * 10, height = 1 + (r[0] >> 6) * 8;
        for (int y = row; y < row + height && y <= kScreenRows; ++y)
          for (int x = column; x < column + width && x <= kScreenColumns; ++x)
            screen.setCell(x, y, cell);
        break;
      }
      case 3:  // a vertical line
        for (int y = row; y < row + 1 + (r[0] >> 3) && y <= kScreenRows; ++y)
          screen.setCell(column, y, cell);
        break;
      case 4:
        screen.placeCursor(column, 1 + r[2] % (kScreenRows + 1));  // row 26 is off the model
        break;
      case 5:
        renderer.requestFullRedraw();
        continue;
      case 6:
        // The terminal after a release is another program's: the frames start afresh.
        renderer.release();
        term = TerminalEmulator(columns, rows,
                                {.bce = kind.bce,
                                 .lineFeedReturns = kind.lineFeedReturns,
                                 .lastCellScrolls = kind.lastCellScrolls,
                                 .repeats = repeats,
                                 .eightBit = kind.eightBit});
        continue;
      default:
        break;
    }
    frame();
  }
  return 0;
}
