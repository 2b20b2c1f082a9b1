// Frame building: compare the model with what the terminal shows and say each change in the fewest
// bytes: runs of blanks erased, runs of one glyph repeated, only the parts of the attributes
// that differ changed, the bottom-right cell drawn without scrolling. How the cursor gets to
// each run is CursorMoves' choice; the looks come from AttributeLooks, the take-over and the
// restores from TerminalResets.
#include "console/term/output/renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/term/output/line_drawing.h"

namespace {

// The most cells the cursor steps right over by writing them again: a move right takes three
// to five bytes, so writing more would seldom be shorter.
constexpr int kMostCellsWrittenOver = 4;

// Whether every cell of the model is in attribute 7; four cells at a time.
bool allPlain(const Cell* cells) {
  constexpr Cell kPlain{0, 7}, kAttr{0, 0xFF};
  constexpr auto plain = std::bit_cast<std::uint64_t>(std::array{kPlain, kPlain, kPlain, kPlain});
  constexpr auto attrs = std::bit_cast<std::uint64_t>(std::array{kAttr, kAttr, kAttr, kAttr});
  constexpr int kWords = kScreenRows * kScreenColumns / 4;
  static_assert(kWords * 4 == kScreenRows * kScreenColumns);
  for (int i = 0; i < kWords; ++i) {
    std::uint64_t word;
    std::memcpy(&word, cells + 4 * i, sizeof word);
    if ((word & attrs) != plain) return false;
  }
  return true;
}

}  // namespace

Renderer::Renderer(const TerminalCaps& caps, const GlyphTable& glyphs, FrameBuffer& frame)
    : caps_(caps),
      glyphs_(&glyphs),
      out_(frame),
      moves_(caps),
      resets_(caps, rows_, mouseReporting_) {
  ansiEch_ = caps_.get(Cap::kEch) == "\x1b[%p1%dX";
  ansiRep_ = caps_.get(Cap::kRep) == "%p1%c\x1b[%p2%{1}%-%db";
  colours_ = caps_.colors() > 0;
  lineDrawing_ = hasLineDrawingSet(caps_);
  sgr0EndsSet_ = sgr0EndsLineDrawing(caps_);
  looks_ = AttributeLooks::onTerminal(caps_.brightColors(), colours_);
  frameLooks_ = looks_;
  prepareLineDrawing();
}

void Renderer::useGlyphs(const GlyphTable& glyphs) {
  glyphs_ = &glyphs;
  prepareLineDrawing();
  fullRedraw_ = true;
}

void Renderer::setMouseReporting(bool on) {
  mouseReporting_ = on;
  resets_ = TerminalResets(caps_, rows_, mouseReporting_);
}

void Renderer::setLineFeedReturns(bool returns) {
  moves_.setLineFeedReturns(returns);
}

void Renderer::setTerminalSize(int columns, int rows) {
  if (columns <= 0) columns = kScreenColumns;
  if (rows <= 0) rows = kScreenRows;
  if (columns == columns_ && rows == rows_) return;
  columns_ = columns;
  rows_ = rows;
  fullRedraw_ = true;
  resets_ = TerminalResets(caps_, rows_, mouseReporting_);
}

// An erase fills with the current background on a bce terminal, with the default one elsewhere.
bool Renderer::canErase(const AnsiLook& look) const {
  return look.bg < 0 || caps_.backColorErase();
}

void Renderer::render(const Screen& screen) {
  if (showing(screen)) return;

  const bool plain = allPlain(&screen.cell(1, 1));

  const bool takeOver = fullRedraw_;
  fullRedraw_ = false;
  // Every cell whose look changes with the kind of frame is sent again: a redraw.
  const bool full = takeOver || plain != plainShown_;
  // A full frame in colours picks its clear and its passes from the attributes the model has.
  const AttributeCensus census = full && !plain ? AttributeCensus(screen) : AttributeCensus();
  if (full) startFullFrame(census, plain, takeOver);
  plainShown_ = plain;
  frameLooks_ = plain ? AttributeLooks::plain() : looks_;

  // After a clear that filled the commonest background, the cells look by look, so that each
  // look is selected once rather than again on every row (a move costs less than a colour
  // change); looks that share a background one after another, so that most changes are of the
  // foreground alone. After any other clear most blanks need writing too, and where the
  // terminal has no short moves a move costs as much as a colour change: a pass over each row in
  // order is shorter then, the cells on other backgrounds first, so that the background
  // changes twice rather than twice on every row.
  const int visibleRows = std::min(rows_, kScreenRows);
  AnsiLook passes[kMaxLookPasses];
  const bool byLook =
      full && !plain && lookKnown_ && clearCell_.bg >= 0 && moves_.hasShortMovesRight();
  const int lookCount = byLook ? lookPasses(census, passes) : 0;
  markPassRows(screen, census, passes, lookCount);
  for (int i = 0; i < lookCount; ++i) {
    startPass(passes[i], i);
    renderColumns(screen);
    for (int row = 0; row < visibleRows; ++row) renderRow(screen, row, kNoBackgroundSkipped);
  }
  inPass_ = false;
  if (full && !plain && lookKnown_ && lookCount == 0) {
    const int clearBackground = look_.bg;
    // Backgrounds only blanks have (a margin) first, each selected once.
    // (Where the passes by look were tried, there were too many looks: none to count again.)
    const int count = colours_ && !byLook ? lookPasses(census, passes) : 0;
    markPassRows(screen, census, passes, count);
    for (int i = 0; i < count; ++i) {
      if (passes[i].fg >= 0 || passes[i].bg == clearBackground) continue;
      startPass(passes[i], i);
      for (int row = 0; row < visibleRows; ++row) renderRow(screen, row, kNoBackgroundSkipped);
    }
    inPass_ = false;
    for (int row = 0; row < visibleRows; ++row) renderRow(screen, row, clearBackground);
  }
  // After passes by look every cell shows the model (each glyph's look is a pass's, and each
  // blank's background too): no row is left. In a frame that is not a full one, cells of the
  // model that are as they were at the last frame show as they did: only the span of each row
  // from its first changed cell to its last is gone through, and in it only the changed cells
  // are compared (a page turn changes the names, not the frames).
  const int rowsLeft = lookCount > 0 ? 0 : visibleRows;
  for (int row = 0; row < rowsLeft; ++row) {
    if (full) {
      renderRow(screen, row, kNoBackgroundSkipped);
      continue;
    }
    const Cell* cells = &screen.cell(1, row + 1);
    const std::uint16_t* shown = shownCells_[row];
    if (std::memcmp(cells, shown, sizeof shownCells_[row]) == 0) continue;
    const auto same = [&](int c) { return std::bit_cast<std::uint16_t>(cells[c]) == shown[c]; };
    int from = 0, to = kScreenColumns;
    while (from < to && same(from)) ++from;
    while (to > from && same(to - 1)) --to;
    renderRow(screen, row, kNoBackgroundSkipped, from, to, shown);
  }
  // Every cell shows the model now, the cells the terminal does not show taken as shown too.
  std::memcpy(shownCells_, &screen.cell(1, 1), sizeof shownCells_);
  for (auto& row : cleared_) row.reset();
  // Text written by anyone else after the frame is never in the line-drawing set.
  lineDrawingSet(false);

  moveTo(std::min(screen.cursorRow(), rows_) - 1, std::min(screen.cursorColumn(), columns_) - 1);
  if (cursorHidden_) {
    out_.append(caps_.get(Cap::kCnorm));
    cursorHidden_ = false;
  }
  shownRevision_ = screen.revision();
  shownCursorColumn_ = screen.cursorColumn();
  shownCursorRow_ = screen.cursorRow();
  out_.flush();
}

Renderer::AttributeCensus::AttributeCensus(const Screen& screen) {
  const Cell* cells = &screen.cell(1, 1);
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i)
    ++(isBlank(cells[i].ch) ? blanks : glyphs)[cells[i].attr];
}

void Renderer::startFullFrame(const AttributeCensus& census, bool plain, bool takeOver) {
  // A plain frame is mostly the clear: the cursor need not hide for it.
  if (!plain) hideCursor();
  if (takeOver) {
    out_.append(resets_.drawState.view());
    if (!metaSet_) {
      out_.append(TerminalResets::kMetaSet);
      metaSet_ = true;
    }
    out_.append(resets_.mouseOn);
  }
  // Cleared in the commonest background where the clear fills with it and nothing outside the
  // model would take it; else in the default colours.
  AnsiLook clearLook = kDefaultLook;
  if (!plain && colours_ && caps_.backColorErase() && columns_ <= kScreenColumns &&
      rows_ <= kScreenRows) {
    // The cells of each attribute counted by background.
    int count[8] = {};
    for (int attr = 0; attr < 256; ++attr)
      count[(attr >> 4) & 7] += census.glyphs[attr] + census.blanks[attr];
    const int commonest = static_cast<int>(std::max_element(count, count + 8) - count);
    clearLook = looks_.look[7 | commonest << 4];
  }
  if (takeOver) set_ = SetState::kOff;  // the drawing state switched it off
  lookKnown_ = false;
  setLook(clearLook);
  out_.append(caps_.get(Cap::kClear));
  cursorKnown_ = true;
  cursorRow_ = cursorColumn_ = 0;
  clearCell_ = ShownCell::of(' ', clearLook);
  for (auto& row : cleared_) row.set();
}

int Renderer::lookPasses(const AttributeCensus& census, AnsiLook* passes) const {
  // The looks of the glyphs, and the backgrounds of the blanks (as a look without foreground).
  int count = 0;
  const auto add = [&](const AnsiLook& look) {
    for (int k = 0; k < count; ++k)
      if (passes[k] == look) return true;
    if (count == kMaxLookPasses) return false;  // too many to be worth it: row by row
    passes[count++] = look;
    return true;
  };
  for (int attr = 0; attr < 256; ++attr) {
    if (census.glyphs[attr] > 0 && !add(looks_.look[attr])) return 0;
    if (census.blanks[attr] > 0 && !add(looks_.blank[attr].look())) return 0;
  }
  // A blank's background needs no pass of its own where a glyph's look has it.
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    bool covered = false;
    for (int k = 0; k < count && passes[i].fg < 0; ++k)
      covered |= passes[k].fg >= 0 && passes[k].bg == passes[i].bg;
    if (!covered) passes[kept++] = passes[i];
  }
  // The clear's background first, then by background, then by the rest.
  const AnsiLook now = look_;
  std::sort(passes, passes + kept, [&now](const AnsiLook& a, const AnsiLook& b) {
    const auto key = [&now](const AnsiLook& l) {
      return std::array<int, 5>{l.bg != now.bg, l.bg, l.bold, l.blink, l.fg};
    };
    return key(a) < key(b);
  });
  return kept;
}

void Renderer::markPassRows(const Screen& screen, const AttributeCensus& census,
                            const AnsiLook* passes, int count) {
  if (count == 0) return;  // a frame without passes (most are) needs no record
  // Which passes write each attribute: a glyph only the pass of its look, a blank every pass on
  // its background. Worked out only for the attributes the model has.
  const Cell* cells = &screen.cell(1, 1);
  std::int8_t glyphPass[256];  // the index of the pass, -1 for none
  std::uint32_t blankPasses[256] = {};
  std::fill(glyphPass, glyphPass + 256, -1);
  for (int attr = 0; attr < 256; ++attr) {
    if (census.glyphs[attr] == 0 && census.blanks[attr] == 0) continue;
    const AnsiLook glyphLook = looks_.look[attr];
    const int blankBackground = looks_.blank[attr].bg;
    for (int k = 0; k < count; ++k) {
      if (passes[k] == glyphLook) glyphPass[attr] = static_cast<std::int8_t>(k);
      if (passes[k].bg == blankBackground) blankPasses[attr] |= std::uint32_t{1} << k;
    }
  }
  // Only the cells that differ from the clear count: a cell the passes write shows as the model
  // has it from then on, so one that already does never needs a pass. A vertical line
  // starts where a glyph of the pass stands alone in its row (no glyph of the pass to write
  // beside it) with another such above it: the columns that have none have no line. Blanks
  // beside a glyph do not count here, since an earlier pass may have written them by then, nor
  // do columns the terminal does not show: a glyph in its last column stands alone.
  const int visible = std::min(columns_, kScreenColumns);
  std::fill(columnLinePasses_, columnLinePasses_ + kScreenColumns, 0);
  std::uint32_t aloneAbove[kScreenColumns] = {};  // the row above's glyphs that stand alone
  for (int row = 0; row < kScreenRows; ++row) {
    std::uint32_t blankPassesOfRow = 0;
    std::uint8_t* glyphsLeft = rowGlyphsLeft_[row];
    std::fill(glyphsLeft, glyphsLeft + count, 0);
    std::uint32_t glyphs[kScreenColumns + 2] = {};  // from column -1 to kScreenColumns
    for (int column = 0; column < kScreenColumns; ++column) {
      const Cell cell = cells[row * kScreenColumns + column];
      const bool blank = isBlank(cell.ch);
      const ShownCell want = looks_.shown(cell);
      if (want == clearCell_) continue;
      if (blank) {
        blankPassesOfRow |= blankPasses[cell.attr];
        continue;
      }
      const int pass = glyphPass[cell.attr];
      if (pass < 0) continue;
      ++glyphsLeft[pass];
      if (column < visible) glyphs[column + 1] = std::uint32_t{1} << pass;
    }
    rowBlankPasses_[row] = blankPassesOfRow;
    for (int column = 0; column < kScreenColumns; ++column) {
      const std::uint32_t alone = glyphs[column + 1] & ~glyphs[column] & ~glyphs[column + 2];
      columnLinePasses_[column] |= alone & aloneAbove[column];
      aloneAbove[column] = alone;
    }
  }
}

void Renderer::startPass(const AnsiLook& look, int index) {
  inPass_ = true;
  passLook_ = ShownCell::glyph(0, look);
  passIndex_ = index;
  passBit_ = std::uint32_t{1} << index;
}

bool Renderer::rowOutsidePass(int row) const {
  return inPass_ && (rowBlankPasses_[row] & passBit_) == 0 && rowGlyphsLeft_[row][passIndex_] == 0;
}

// The pass's vertical lines, column by column from the right, each from its foot up: from one
// cell to the one above is a move up and a backspace (three bytes with a reverse index),
// shorter than the move to the next row's line that a pass by rows makes, and the last line
// ends beside the corner above it, where the pass by rows starts. A cell counts when the pass
// writes a glyph there and none beside it in its row, and the cell below it was written here or
// the one above counts too. A line that stands on a glyph of the pass (a corner) has that row
// written first, so that a corner at its end leaves the cursor beside the line's foot. The
// terminal's last row is left to the pass by rows.
void Renderer::renderColumns(const Screen& screen) {
  if (!moves_.hasShortStepsUpAndBack()) return;
  const int visible = std::min(columns_, kScreenColumns);
  const int visibleRows = std::min(rows_, kScreenRows);
  const int rows = visibleRows - 1;
  const auto want = [&](int row, int column) {
    return looks_.shown(screen.cell(column + 1, row + 1));
  };
  const auto writesGlyph = [&](int row, int column, int below) {
    if (row < 0 || row >= below || column < 0 || column >= visible) return false;
    const ShownCell cell = want(row, column);
    return !skipped(cell, kNoBackgroundSkipped) && !(cell == shownAt(row, column));
  };
  const auto writes = [&](int row, int column) { return writesGlyph(row, column, rows); };
  // The model's byte first: most cells are blanks, and telling one costs less than a look.
  const auto alone = [&](int row, int column) {
    return row >= 0 && !isBlank(screen.cell(column + 1, row + 1).ch) && writes(row, column) &&
           !writes(row, column - 1) && !writes(row, column + 1);
  };
  for (int column = visible - 1; column >= 0; --column) {
    if ((columnLinePasses_[column] & passBit_) == 0) continue;
    bool below = false;  // the cell below was written here
    for (int row = rows - 1; row >= 0; --row) {
      if (rowOutsidePass(row)) {
        below = false;
        continue;
      }
      const bool line = alone(row, column) && (below || alone(row - 1, column));
      const bool foot = line && !below;
      below = line;
      if (!line) continue;
      if (foot && writesGlyph(row + 1, column, visibleRows) &&
          !isBlank(screen.cell(column + 1, row + 2).ch))
        renderRow(screen, row + 1, kNoBackgroundSkipped);
      const Cell cell = screen.cell(column + 1, row + 1);
      moveTo(row, column);
      setLook(looks_.look[cell.attr]);
      writeRun(cell.ch, 1);
      recordShown(row, column, column + 1, &screen.cell(1, row + 1));
      --rowGlyphsLeft_[row][passIndex_];
    }
  }
}

void Renderer::renderRow(const Screen& screen, int row, int skipBackground, int from, int to,
                         const std::uint16_t* before) {
  if (rowOutsidePass(row)) return;
  const int visible = std::min(columns_, kScreenColumns);
  // Writing the bottom-right cell of such a terminal would scroll it.
  const int writable =
      caps_.lastCellScrolls() && row == rows_ - 1 && visible == columns_ ? visible - 1 : visible;
  const Cell* cells = &screen.cell(1, row + 1);
  const AttributeLooks& table = frameLooks_;
  const AnsiLook* looks = table.look;
  const auto want = [&](int column) { return table.shown(cells[column]); };
  const auto shows = [&](int column) { return shownAt(row, column); };
  const auto record = [&](int from, int to) { recordShown(row, from, to, cells); };
  // A row of one cell throughout, on a terminal row that shows one cell throughout (a blank
  // row after a clear): the cells need writing all alike, and the first tells.
  const std::uint16_t* shown = shownCells_[row];
  if (std::memcmp(cells, cells + 1, (kScreenColumns - 1) * sizeof(Cell)) == 0 &&
      (cleared_[row].all() ||
       (cleared_[row].none() &&
        std::memcmp(shown, shown + 1, (kScreenColumns - 1) * sizeof *shown) == 0))) {
    const ShownCell first = want(0);
    if (skipped(first, skipBackground) || first == shows(0)) return;
  }

  const int last = std::min(visible, to);
  for (int column = from; column < last;) {
    // A cell the model has as the last frame had it shows as it did.
    if (before != nullptr && std::bit_cast<std::uint16_t>(cells[column]) == before[column]) {
      ++column;
      continue;
    }
    const ShownCell cell = want(column);
    if (skipped(cell, skipBackground)) {
      // So do the cells after it in the same attribute, glyphs after a glyph and blanks after a
      // blank: they show in the same look.
      const Cell model = cells[column];
      const auto alike = [&](Cell c) {
        return c.attr == model.attr && isBlank(c.ch) == isBlank(model.ch);
      };
      ++column;
      while (column < last && alike(cells[column])) ++column;
      continue;
    }
    if (cell == shows(column)) {
      // So do the cells after it that are the same in the model and on the terminal.
      const Cell model = cells[column];
      ++column;
      while (column < last && cells[column] == model && shows(column) == cell) ++column;
      continue;
    }
    // The look the model gives the cell, a blank's foreground included.
    const AnsiLook look = looks[cells[column].attr];
    if (column >= writable) {
      // Without a way to insert, the cell stays as it is rather than scroll the screen.
      if ((caps_.has(Cap::kIch1) || caps_.has(Cap::kIch)) && column > 0)
        drawLastCell(row, column, cells, looks);
      else
        record(column, column + 1);
      break;
    }
    // The run of cells that show the same as this one, up to the last that needs writing.
    int run = 1;
    while (column + run < visible && want(column + run) == cell) ++run;
    while (run > 1 && shows(column + run - 1) == cell) --run;

    if (isBlank(cell.ch) && canErase(cell.look())) {
      // Blanks to the end of the row, wherever the rest already is blank: erase the line.
      bool blankToEnd = visible == columns_;
      for (int c = column + run; c < visible && blankToEnd; ++c) blankToEnd = want(c) == cell;
      if (blankToEnd) {
        moveTo(row, column);
        setBlankLook(look);
        out_.append(caps_.get(Cap::kEl));
        record(column, visible);
        break;
      }
      // A long run inside the row: erase it and step over it.
      if (caps_.has(Cap::kEch) && run > csiLength(run) + csiLength(run, true)) {
        moveTo(row, column);
        setBlankLook(look);
        if (ansiEch_)
          out_.appendCsi(run, 'X');
        else
          out_.append(caps_.expand(Cap::kEch, run));
        record(column, column + run);
        column += run;
        continue;
      }
    }

    run = std::min(run, writable - column);
    const std::uint8_t ch = cells[column].ch;
    moveTo(row, column);
    // Most runs are in the look already set.
    if (!lookKnown_ || !(isBlank(ch) ? look_.bg == look.bg : look_ == look)) setLookOf(ch, look);
    writeRun(ch, run);
    record(column, column + run);
    column += run;

    // Text goes on glyph by glyph while each glyph needs writing, differs from the one after it
    // and is in the look already set, with the cursor already there: what the steps above
    // would do for it, without weighing moves and looks.
    while (column < last && column < writable && cursorKnown_ && lookKnown_ && cursorRow_ == row &&
           cursorColumn_ == column && !isBlank(cells[column].ch)) {
      const Cell next = cells[column];
      const ShownCell glyph = table.shown(next);
      if (!(glyph.look() == look_) || skipped(glyph, skipBackground) || glyph == shows(column) ||
          (column + 1 < visible && want(column + 1) == glyph))
        break;
      writeRun(next.ch, 1);
      record(column, column + 1);
      ++column;
    }
  }
}

void Renderer::setLookOf(std::uint8_t ch, const AnsiLook& look) {
  if (isBlank(ch))
    setBlankLook(look);
  else
    setLook(look);
}

// The last cell's glyph goes in one cell to the left; a blank inserted there pushes it into the
// last cell, and the glyph of the cell before fills the blank. The cursor never reaches the last
// column, so nothing wraps or scrolls.
void Renderer::drawLastCell(int row, int column, const Cell* cells, const AnsiLook* looks) {
  const Cell last = cells[column], before = cells[column - 1];
  moveTo(row, column - 1);
  setLookOf(last.ch, looks[last.attr]);
  writeRun(last.ch, 1);
  recordShown(row, column, column + 1, cells);
  moveTo(row, column - 1);
  out_.append(caps_.has(Cap::kIch1) ? caps_.get(Cap::kIch1) : caps_.expand(Cap::kIch, 1));
  setLookOf(before.ch, looks[before.attr]);
  writeRun(before.ch, 1);
  recordShown(row, column - 1, column, cells);
}

void Renderer::prepareLineDrawing() {
  if (!lineDrawing_) return;
  const std::string_view acsc = caps_.get(Cap::kAcsc);
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const Glyph& glyph = (*glyphs_)[byte];
    const bool standIn = glyph.size == 1 && glyph.bytes[0] == asciiStandIn(byte);
    const char set = standIn ? lineDrawingByte(acsc, lineDrawingName(byte)) : 0;
    // A byte of the set that is itself a control would reach the terminal raw.
    lineByte_[b] = set > ' ' && set < 0x7f ? set : 0;
  }
}

void Renderer::lineDrawingSet(bool on) {
  if (set_ == (on ? SetState::kOn : SetState::kOff)) return;
  out_.append(caps_.get(on ? Cap::kSmacs : Cap::kRmacs));
  set_ = on ? SetState::kOn : SetState::kOff;
}

// Writes count copies of a glyph at the cursor, with the terminal's repeat where that is shorter.
void Renderer::writeRun(std::uint8_t ch, int count) {
  const char set = lineByte_[ch];
  if (lineDrawing_) lineDrawingSet(set != 0);
  const std::string_view glyph =
      set != 0 ? std::string_view(&lineByte_[ch], 1) : (*glyphs_)[ch].view();
  const int left = count - 1;
  // A glyph of several bytes is repeated only where the terminal has shown that it can.
  const bool repeatable =
      repeat_ != Repeat::kNone && (glyph.size() == 1 || (ansiRep_ && repeat_ == Repeat::kAll));
  const bool repeat = left > 0 && repeatable && caps_.has(Cap::kRep) &&
                      static_cast<int>(glyph.size()) * left > csiLength(left);
  if (repeat && ansiRep_) {
    out_.append(glyph);
    out_.appendCsi(left, 'b');
  } else if (repeat) {
    // The entry's own form takes the character itself.
    out_.append(caps_.expand(Cap::kRep, static_cast<unsigned char>(glyph[0]), count));
  } else {
    out_.appendCopies(glyph, count);
  }
  cursorColumn_ += count;
  // In the last column the terminal's cursor waits to wrap: its position is not certain.
  if (cursorColumn_ >= columns_) cursorKnown_ = false;
}

void Renderer::ringBell() {
  out_.append(caps_.get(Cap::kBel));
  out_.flush();
}

void Renderer::release() {
  // A cursor on a row the terminal does not show: the next output starts on a fresh line below
  // the last row shown.
  if (shownCursorRow_ > rows_) {
    moveTo(rows_ - 1, 0);
    out_.append("\r\n");
  }
  // Attributes the last frame already left plain need no second reset.
  std::string_view restore = restoreSequence();
  const std::string_view sgr0 = caps_.get(Cap::kSgr0);
  if (lookKnown_ && look_ == kDefaultLook && restore.starts_with(sgr0))
    restore.remove_prefix(sgr0.size());
  out_.append(restore);
  out_.flush();
  cursorHidden_ = false;
  lookKnown_ = cursorKnown_ = false;
  metaSet_ = false;
  fullRedraw_ = true;
}

void Renderer::setLook(const AnsiLook& want) {
  if (lookKnown_ && look_ == want) return;
  // Bold, blink and a colour back to the default can only be switched off by a reset.
  if (!lookKnown_ || (look_.bold && !want.bold) || (look_.blink && !want.blink) ||
      (want.fg < 0 && look_.fg >= 0) || (want.bg < 0 && look_.bg >= 0)) {
    out_.append(caps_.get(Cap::kSgr0));
    look_ = kDefaultLook;
    lookKnown_ = true;
    // The reset may switch the line-drawing set off too, or may not.
    if (set_ == SetState::kOn) set_ = sgr0EndsSet_ ? SetState::kOff : SetState::kUnknown;
  }
  if (want.bold && !look_.bold) out_.append(caps_.get(Cap::kBold));
  if (want.blink && !look_.blink) out_.append(caps_.get(Cap::kBlink));
  const bool fg = want.fg != look_.fg && want.fg >= 0;
  const bool bg = want.bg != look_.bg && want.bg >= 0;
  const std::string_view f = fg ? caps_.foreground(want.fg) : std::string_view();
  const std::string_view b = bg ? caps_.background(want.bg) : std::string_view();
  // Two ANSI colour changes go out as one: ESC [ 3f ; 4b m.
  if (f.size() > 3 && b.size() > 3 && f.substr(0, 2) == "\x1b[" && b.substr(0, 2) == "\x1b[" &&
      f.back() == 'm' && b.back() == 'm' && f.find_first_not_of("0123456789", 2) == f.size() - 1 &&
      b.find_first_not_of("0123456789", 2) == b.size() - 1) {
    out_.append(f.substr(0, f.size() - 1));
    out_.append(";");
    out_.append(b.substr(2));
  } else {
    out_.append(f);
    out_.append(b);
  }
  look_ = want;
}

// A blank shows only its background: the foreground, bold and blink stay as they are.
void Renderer::setBlankLook(const AnsiLook& want) {
  if (!lookKnown_) {
    setLook(want);
    return;
  }
  AnsiLook look = look_;
  look.bg = want.bg;
  setLook(look);
}

int Renderer::bytesToWriteOver(int row, int column) const {
  int bytes = 0;
  for (int c = cursorColumn_; c < column && bytes < kTooDear; ++c) {
    const ShownCell f = shownAt(row, c);
    const bool same =
        f == ShownCell::of(f.ch, look_) && lineByte_[f.ch] == 0 && set_ == SetState::kOff;
    bytes += same ? static_cast<int>((*glyphs_)[f.ch].size) : kTooDear;
  }
  return bytes;
}

void Renderer::writeOver(int row, int column) {
  for (int c = cursorColumn_; c < column; ++c) out_.append((*glyphs_)[shownAt(row, c).ch].view());
  cursorColumn_ = column;
}

void Renderer::moveTo(int row, int column) {
  if (cursorKnown_ && cursorRow_ == row && cursorColumn_ == column) return;
  const CursorPosition to{row, column};
  const CursorMove move =
      cursorKnown_ ? moves_.cheapest({cursorRow_, cursorColumn_}, to) : moves_.absolute(to);
  // Over a few cells that already show what the current look would write: write them.
  if (cursorKnown_ && lookKnown_ && row == cursorRow_ && column > cursorColumn_ &&
      column - cursorColumn_ <= kMostCellsWrittenOver &&
      bytesToWriteOver(row, column) < move.bytes) {
    writeOver(row, column);
    return;
  }
  moves_.write(move, out_);
  cursorKnown_ = true;
  cursorRow_ = row;
  cursorColumn_ = column;
}

void Renderer::hideCursor() {
  if (cursorHidden_ || !caps_.has(Cap::kCivis)) return;
  out_.append(caps_.get(Cap::kCivis));
  cursorHidden_ = true;
}
