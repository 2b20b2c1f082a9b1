// Frame building: compare the model with the front buffer and say each change in the fewest
// bytes: runs of blanks erased, runs of one glyph repeated, the cursor moved the shortest way,
// only the parts of the attributes that differ changed.
#include "console/term/output/renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/term/output/line_drawing.h"
#include "console/term/terminfo/mouse_support.h"

namespace {

int digits(int n) {
  if (n < 10) return 1;
  if (n < 100) return 2;
  int d = 3;
  for (n /= 1000; n > 0; n /= 10) ++d;
  return d;
}

// The length of ESC [ n final, the parameter left out when it is 1 and omitOne holds.
int csiLength(int n, bool omitOne = false) {
  return 3 + (omitOne && n == 1 ? 0 : digits(n));
}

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

// The part of a left-over screen mode string that switches to the normal screen: xterm's
// "restore cursor and normal screen" also pops a saved title in some entries, which is not ours
// to pop.
std::string_view normalScreen(std::string_view rmcup) {
  constexpr std::string_view k1049 = "\x1b[?1049l";
  return rmcup.find(k1049) != std::string_view::npos ? k1049 : rmcup;
}

}  // namespace

Renderer::Renderer(const TerminalCaps& caps, const GlyphTable& glyphs, OutputSink& out)
    : caps_(caps), glyphs_(glyphs), out_(out) {
  ansiCup_ = caps_.get(Cap::kCup) == "\x1b[%i%p1%d;%p2%dH";
  ansiCuf_ = caps_.get(Cap::kCuf) == "\x1b[%p1%dC";
  ansiCub_ = caps_.get(Cap::kCub) == "\x1b[%p1%dD";
  ansiCuu_ = caps_.get(Cap::kCuu) == "\x1b[%p1%dA";
  ansiCud_ = caps_.get(Cap::kCud) == "\x1b[%p1%dB";
  ansiHpa_ = caps_.get(Cap::kHpa) == "\x1b[%i%p1%dG";
  ansiVpa_ = caps_.get(Cap::kVpa) == "\x1b[%i%p1%dd";
  ansiEch_ = caps_.get(Cap::kEch) == "\x1b[%p1%dX";
  ansiRep_ = caps_.get(Cap::kRep) == "%p1%c\x1b[%p2%{1}%-%db";
  backspace_ = caps_.get(Cap::kCub1) == "\b";
  lineFeed_ = caps_.get(Cap::kCud1) == "\n" && caps_.get(Cap::kCr) == "\r";
  colours_ = caps_.colors() > 0;
  lineDrawing_ = caps_.has(Cap::kSmacs) && caps_.has(Cap::kRmacs) && caps_.has(Cap::kAcsc);
  sgr0EndsSet_ = caps_.get(Cap::kSgr0).find(caps_.get(Cap::kRmacs)) != std::string_view::npos;
  looks_ = lookTable(false, caps_.brightColors(), colours_);
  prepareStrings();
}

namespace {

// The look of each attribute on each kind of terminal, and how a blank in it shows.
template <typename Sgr, typename Shown>
struct LookTables {
  Sgr looks[2][2][256];     // [bright colours][colours][attribute]
  Shown blanks[2][2][256];  // the same, for a blank
  Sgr plain[256];
  Shown plainBlanks[256];
};

template <typename Sgr, typename Shown>
constexpr LookTables<Sgr, Shown> makeLookTables(Sgr plainLook) {
  LookTables<Sgr, Shown> t{};
  for (int attr = 0; attr < 256; ++attr) {
    for (int bright = 0; bright < 2; ++bright) {
      for (int colours = 0; colours < 2; ++colours) {
        const Sgr look = ansiAttr(static_cast<std::uint8_t>(attr), bright != 0, colours != 0);
        t.looks[bright][colours][attr] = look;
        t.blanks[bright][colours][attr] = Shown::of(' ', look);
      }
    }
    t.plain[attr] = plainLook;
    t.plainBlanks[attr] = Shown::of(' ', plainLook);
  }
  return t;
}

}  // namespace

// Every cell of every frame asks for its look: each attribute's is worked out before the
// program runs.
struct Renderer::Looks {
  static constexpr LookTables<Sgr, Shown> kTables = makeLookTables<Sgr, Shown>(kDefaultLook);
};

Renderer::LookTable Renderer::lookTable(bool plain, bool brightColors, bool colours) {
  const auto& t = Looks::kTables;
  if (plain) return {t.plain, t.plainBlanks};
  return {t.looks[brightColors][colours], t.blanks[brightColors][colours]};
}

void Renderer::prepareStrings() {
  // Put into the state the frames are drawn in; each part only where the terminal has it.
  drawState_.assign({});
  if (caps_.has(Cap::kCsr)) {
    drawState_.append(caps_.expand(Cap::kCsr, 0, rows_ - 1));
    drawState_.append("\x1b[?6l");  // origin mode goes with the scroll region
  }
  drawState_.append(caps_.get(Cap::kRmir));
  if (!sgr0EndsSet_) drawState_.append(caps_.get(Cap::kRmacs));
  // The entry's strings may only shift back to G0 (SI): G0 itself is made ASCII again on a
  // terminal with DEC margins, as a program may have made it the line-drawing set.
  constexpr std::string_view kAsciiG0 = "\x1b(B";
  if (caps_.has(Cap::kCsr) && caps_.get(Cap::kSgr0).find(kAsciiG0) == std::string_view::npos &&
      caps_.get(Cap::kRmacs).find(kAsciiG0) == std::string_view::npos)
    drawState_.append(kAsciiG0);
  // Auto-wrap on: the entry's own string, or the DEC mode on a terminal with DEC margins whose
  // entry does not list it (tmux's).
  if (caps_.has(Cap::kSmam))
    drawState_.append(caps_.get(Cap::kSmam));
  else if (caps_.has(Cap::kCsr))
    drawState_.append("\x1b[?7h");
  // Where smacs shifts to G1, G1 must hold the line-drawing set (a program may have changed it).
  if (lineDrawing_) drawState_.append(caps_.get(Cap::kEnacs));
  drawState_.append(normalScreen(caps_.get(Cap::kRmcup)));
  // What a program may have switched on and the menu has no use for.
  drawState_.append(caps_.get(Cap::kRmkx));
  drawState_.append(mouseOff());
  drawState_.append(caps_.get(Cap::kBd));

  // While the frames own the terminal the take-over has put all that right, and the Meta-key
  // mode goes back as found. While a program has it (or before the first frame) the same
  // resets, with the normal screen chosen without xterm's cursor restore, which would move the
  // cursor away from where the program leaves it.
  restore_.assign(caps_.get(Cap::kSgr0));
  // A frame cut short may have left the line-drawing set on.
  if (lineDrawing_ && !sgr0EndsSet_) restore_.append(caps_.get(Cap::kRmacs));
  restore_.append(caps_.get(Cap::kCnorm));
  restoreUnset_ = restore_;
  restore_.append(kMetaRestore);
  restoreAny_ = restore_;
  // The take-over switched every other mouse mode off: only the menu's own go off here.
  if (mouseReporting_) restore_.append(kMouseReportingOff);
  restoreUnset_.append(caps_.get(Cap::kRmkx));
  restoreUnset_.append(mouseOff());
  restoreUnset_.append(caps_.get(Cap::kBd));
  if (caps_.get(Cap::kRmcup).find("\x1b[?1049l") != std::string_view::npos)
    restoreUnset_.append("\x1b[?1047l");
  // Whatever the state: a mode restore the terminal has no saved value for does nothing.
  restoreAny_.append(caps_.get(Cap::kRmkx));
  restoreAny_.append(mouseOff());
  restoreAny_.append(caps_.get(Cap::kBd));
}

// Every mouse tracking mode off, on a terminal whose entry knows the mouse or that the frames
// ask for reports; the entry's own XM string would end only the modes it turns on itself.
std::string_view Renderer::mouseOff() const {
  if (!mouseReporting_ && !caps_.has(Cap::kKmous) && !caps_.has(Cap::kXm)) return {};
  return "\x1b[?1000;1002;1003;1006l";
}

void Renderer::setMouseReporting(bool on) {
  mouseReporting_ = on;
  prepareStrings();
}

void Renderer::setLineFeedReturns(bool returns) {
  lineFeedReturns_ = returns;
}

void Renderer::setTerminalSize(int columns, int rows) {
  if (columns <= 0) columns = kScreenColumns;
  if (rows <= 0) rows = kScreenRows;
  if (columns == columns_ && rows == rows_) return;
  columns_ = columns;
  rows_ = rows;
  fullRedraw_ = true;
  prepareStrings();
}

// An erase fills with the current background on a bce terminal, with the default one elsewhere.
bool Renderer::canErase(const Sgr& look) const {
  return look.bg < 0 || caps_.backColorErase();
}

void Renderer::render(const Screen& screen) {
  if (showing(screen)) return;

  const bool plain = allPlain(&screen.cell(1, 1));

  const bool takeOver = fullRedraw_;
  fullRedraw_ = false;
  // Every cell whose look changes with the kind of frame is sent again: a redraw.
  const bool full = takeOver || plain != plainShown_;
  if (full) startFullFrame(screen, plain, takeOver);
  plainShown_ = plain;

  // After a clear that filled the commonest background, the cells look by look, so that each
  // look is selected once rather than again on every row (a move costs less than a colour
  // change); looks that share a background one after another, so that most changes are of the
  // foreground alone. After any other clear most blanks need writing too, and where the
  // terminal has no short moves a move costs as much as a colour change: a pass over each row in
  // order is shorter then, the cells on other backgrounds first, so that the background
  // changes twice rather than twice on every row.
  const int visibleRows = std::min(rows_, kScreenRows);
  Sgr passes[kMaxLookPasses];
  const bool byLook = full && !plain && sgrKnown_ && clearedInColour_ && (ansiCuf_ || ansiHpa_);
  const int lookCount = byLook ? lookPasses(screen, passes) : 0;
  markPassRows(screen, passes, lookCount);
  for (int i = 0; i < lookCount; ++i) {
    passLook_ = &passes[i];
    passBit_ = std::uint32_t{1} << i;
    renderColumns(screen);
    for (int row = 0; row < visibleRows; ++row) renderRow(screen, row, plain, kEveryBackground);
  }
  passLook_ = nullptr;
  if (full && !plain && sgrKnown_ && lookCount == 0) {
    const int clearBackground = sgr_.bg;
    // Backgrounds only blanks have (a margin) first, each selected once.
    // (Where the passes by look were tried, there were too many looks: none to count again.)
    const int count = colours_ && !byLook ? lookPasses(screen, passes) : 0;
    markPassRows(screen, passes, count);
    for (int i = 0; i < count; ++i) {
      if (passes[i].fg >= 0 || passes[i].bg == clearBackground) continue;
      passLook_ = &passes[i];
      passBit_ = std::uint32_t{1} << i;
      for (int row = 0; row < visibleRows; ++row) renderRow(screen, row, plain, kEveryBackground);
    }
    passLook_ = nullptr;
    for (int row = 0; row < visibleRows; ++row) renderRow(screen, row, plain, clearBackground);
  }
  // Cells of the model that are as they were at the last frame show as they did: only the
  // span of each row from its first changed cell to its last is compared cell by cell (a page
  // turn changes the names, not the frames).
  for (int row = 0; row < visibleRows; ++row) {
    int from = 0, to = kScreenColumns;
    if (!full) {
      const Cell* cells = &screen.cell(1, row + 1);
      const std::uint16_t* shown = shownCells_[row];
      if (std::memcmp(cells, shown, sizeof shownCells_[row]) == 0) continue;
      const auto same = [&](int c) { return std::bit_cast<std::uint16_t>(cells[c]) == shown[c]; };
      while (from < to && same(from)) ++from;
      while (to > from && same(to - 1)) --to;
      if (from == to) continue;
    }
    renderRow(screen, row, plain, kEveryBackground, from, to);
  }
  std::memcpy(shownCells_, &screen.cell(1, 1), sizeof shownCells_);
  // Text written by anyone else after the frame is never in the line-drawing set.
  lineDrawingSet(false);

  moveTo(std::min(screen.cursorRow(), rows_) - 1, std::min(screen.cursorColumn(), columns_) - 1);
  if (cursorHidden_) {
    append(caps_.get(Cap::kCnorm));
    cursorHidden_ = false;
  }
  shownRevision_ = screen.revision();
  shownCursorColumn_ = screen.cursorColumn();
  shownCursorRow_ = screen.cursorRow();
  flush();
}

void Renderer::startFullFrame(const Screen& screen, bool plain, bool takeOver) {
  // A plain frame is mostly the clear: the cursor need not hide for it.
  if (!plain) hideCursor();
  if (takeOver) {
    append(drawState_.view());
    if (!metaSet_) {
      append(kMetaSet);
      metaSet_ = true;
    }
    if (mouseReporting_) append(kMouseReportingOn);
  }
  // Cleared in the commonest background where the clear fills with it and nothing outside the
  // model would take it; else in the default colours.
  Sgr clearLook = kDefaultLook;
  if (!plain && colours_ && caps_.backColorErase() && columns_ <= kScreenColumns &&
      rows_ <= kScreenRows) {
    // Cells counted by attribute, then the attributes by background.
    int cellsOf[256] = {};
    const Cell* cells = &screen.cell(1, 1);
    for (int i = 0; i < kScreenRows * kScreenColumns; ++i) ++cellsOf[cells[i].attr];
    int count[8] = {};
    for (int attr = 0; attr < 256; ++attr) count[(attr >> 4) & 7] += cellsOf[attr];
    const int commonest = static_cast<int>(std::max_element(count, count + 8) - count);
    clearLook = looks_.looks[7 | commonest << 4];
  }
  clearedInColour_ = clearLook.bg >= 0;
  if (takeOver) set_ = SetState::kOff;  // the drawing state switched it off
  prepareLineDrawing();
  sgrKnown_ = false;
  setLook(clearLook);
  append(caps_.get(Cap::kClear));
  cursorKnown_ = true;
  cursorRow_ = cursorColumn_ = 0;
  // The first row cell by cell, the others copied from it.
  std::fill(front_[0], front_[0] + kScreenColumns, Shown::of(' ', clearLook));
  for (int row = 1; row < kScreenRows; ++row)
    std::copy(front_[0], front_[0] + kScreenColumns, front_[row]);
}

int Renderer::lookPasses(const Screen& screen, Sgr* passes) const {
  // The looks of the glyphs, and the backgrounds of the blanks (as a look without foreground).
  int count = 0;
  const Cell* cells = &screen.cell(1, 1);
  bool seen[256 + 8] = {};  // attributes, then blanks' backgrounds
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i) {
    const std::uint8_t attr = cells[i].attr;
    const Shown shown =
        isBlank(cells[i].ch) ? looks_.blanks[attr] : Shown::glyph('x', looks_.looks[attr]);
    const int key = isBlank(cells[i].ch) ? 256 + ((attr >> 4) & 7) : attr;
    if (seen[key]) continue;
    seen[key] = true;
    const Sgr look = shown.look();
    bool known = false;
    for (int k = 0; k < count && !known; ++k) known = passes[k] == look;
    if (known) continue;
    if (count == kMaxLookPasses) return 0;  // too many to be worth it: row by row
    passes[count++] = look;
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
  const Sgr now = sgr_;
  std::sort(passes, passes + kept, [&now](const Sgr& a, const Sgr& b) {
    const auto key = [&now](const Sgr& l) {
      return std::array<int, 5>{l.bg != now.bg, l.bg, l.bold, l.blink, l.fg};
    };
    return key(a) < key(b);
  });
  return kept;
}

void Renderer::markPassRows(const Screen& screen, const Sgr* passes, int count) {
  if (count == 0) return;  // a frame without passes (most are) needs no record
  // Which passes write each attribute: a glyph only the pass of its look, a blank every pass on
  // its background. Worked out only for the attributes the model has.
  bool used[256] = {};
  const Cell* cells = &screen.cell(1, 1);
  for (int i = 0; i < kScreenRows * kScreenColumns; ++i) used[cells[i].attr] = true;
  std::uint32_t glyphPasses[256] = {}, blankPasses[256] = {};
  for (int attr = 0; attr < 256; ++attr) {
    if (!used[attr]) continue;
    const Sgr glyphLook = looks_.looks[attr];
    const int blankBackground = looks_.blanks[attr].look().bg;
    for (int k = 0; k < count; ++k) {
      if (passes[k] == glyphLook) glyphPasses[attr] |= std::uint32_t{1} << k;
      if (passes[k].bg == blankBackground) blankPasses[attr] |= std::uint32_t{1} << k;
    }
  }
  // Only the cells that differ from the terminal count: a cell the passes write shows as the
  // model has it from then on, so one that already does never needs a pass.
  std::fill(columnGlyphPasses_, columnGlyphPasses_ + kScreenColumns, 0);
  for (int row = 0; row < kScreenRows; ++row) {
    std::uint32_t rowPasses = 0;
    for (int column = 0; column < kScreenColumns; ++column) {
      const Cell cell = cells[row * kScreenColumns + column];
      const bool blank = isBlank(cell.ch);
      const Shown want = looks_.shown(cell);
      if (want == front_[row][column]) continue;
      rowPasses |= blank ? blankPasses[cell.attr] : glyphPasses[cell.attr];
      if (!blank) columnGlyphPasses_[column] |= glyphPasses[cell.attr];
    }
    rowPasses_[row] = rowPasses;
  }
}

bool Renderer::rowOutsidePass(int row) const {
  return passLook_ != nullptr && (rowPasses_[row] & passBit_) == 0;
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
  if (!backspace_ || !(ansiCuu_ || caps_.has(Cap::kRi))) return;
  const int visible = std::min(columns_, kScreenColumns);
  const int visibleRows = std::min(rows_, kScreenRows);
  const int rows = visibleRows - 1;
  const auto want = [&](int row, int column) {
    return looks_.shown(screen.cell(column + 1, row + 1));
  };
  const auto writesGlyph = [&](int row, int column, int below) {
    if (row < 0 || row >= below || column < 0 || column >= visible) return false;
    const Shown cell = want(row, column);
    return !skipped(cell, kEveryBackground) && !(cell == front_[row][column]);
  };
  const auto writes = [&](int row, int column) { return writesGlyph(row, column, rows); };
  // The model's byte first: most cells are blanks, and telling one costs less than a look.
  const auto alone = [&](int row, int column) {
    return row >= 0 && !isBlank(screen.cell(column + 1, row + 1).ch) && writes(row, column) &&
           !writes(row, column - 1) && !writes(row, column + 1);
  };
  for (int column = visible - 1; column >= 0; --column) {
    // A line is of glyphs of the pass: a column without one has none.
    if ((columnGlyphPasses_[column] & passBit_) == 0) continue;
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
        renderRow(screen, row + 1, false, kEveryBackground);
      const Cell cell = screen.cell(column + 1, row + 1);
      moveTo(row, column);
      setLook(looks_.looks[cell.attr]);
      writeRun(cell.ch, 1);
      front_[row][column] = Shown::glyph(cell.ch, sgr_);
    }
  }
}

bool Renderer::skipped(const Shown& cell, int skipBackground) const {
  if (passLook_ == nullptr) return cell.look().bg == skipBackground;
  if (cell.ch() == ' ') return cell.look().bg != passLook_->bg;
  return !(cell.look() == *passLook_);
}

void Renderer::renderRow(const Screen& screen, int row, bool plain, int skipBackground, int from,
                         int to) {
  if (rowOutsidePass(row)) return;
  const int visible = std::min(columns_, kScreenColumns);
  // Writing the bottom-right cell of such a terminal would scroll it.
  const int writable =
      caps_.lastCellScrolls() && row == rows_ - 1 && visible == columns_ ? visible - 1 : visible;
  const Cell* cells = &screen.cell(1, row + 1);
  const LookTable table = plain ? lookTable(true, false, false) : looks_;
  const Sgr* looks = table.looks;
  const auto want = [&](int column) { return table.shown(cells[column]); };
  Shown* front = front_[row];
  // A row of one cell throughout, on a terminal row that shows one cell throughout (a blank
  // row after a clear): the cells need writing all alike, and the first tells.
  if (std::memcmp(cells, cells + 1, (kScreenColumns - 1) * sizeof(Cell)) == 0 &&
      std::memcmp(front, front + 1, (kScreenColumns - 1) * sizeof(Shown)) == 0) {
    const Shown first = want(0);
    if (skipped(first, skipBackground) || first == front[0]) return;
  }

  const int last = std::min(visible, to);
  if (skipBackground != kEveryBackground || passLook_ != nullptr) {
    // Nothing to write where every cell is skipped.
    bool other = false;
    for (int column = from; column < last && !other; ++column) {
      const Shown cell = want(column);
      other = !skipped(cell, skipBackground) && cell != front[column];
    }
    if (!other) return;
  }
  for (int column = from; column < last;) {
    const Shown cell = want(column);
    if (skipped(cell, skipBackground)) {
      // So do the cells after it that are the same in the model.
      const Cell model = cells[column];
      ++column;
      while (column < last && cells[column] == model) ++column;
      continue;
    }
    if (cell == front[column]) {
      // So do the cells after it that are the same in the model and on the terminal.
      const Cell model = cells[column];
      const Shown shown = front[column];
      ++column;
      while (column < last && cells[column] == model && front[column] == shown) ++column;
      continue;
    }
    // The look the model gives the cell, a blank's foreground included.
    const Sgr look = looks[cells[column].attr];
    if (column >= writable) {
      // Without a way to insert, the cell stays as it is rather than scroll the screen.
      if ((caps_.has(Cap::kIch1) || caps_.has(Cap::kIch)) && column > 0)
        drawLastCell(row, column, cells, looks);
      else
        front[column] = cell;
      break;
    }
    // The run of cells that show the same as this one, up to the last that needs writing.
    int run = 1;
    while (column + run < visible && want(column + run) == cell) ++run;
    while (run > 1 && front[column + run - 1] == cell) --run;

    if (isBlank(cell.ch()) && canErase(cell.look())) {
      // Blanks to the end of the row, wherever the rest already is blank: erase the line.
      bool blankToEnd = visible == columns_;
      for (int c = column + run; c < visible && blankToEnd; ++c) blankToEnd = want(c) == cell;
      if (blankToEnd) {
        moveTo(row, column);
        setBlankLook(look);
        append(caps_.get(Cap::kEl));
        std::fill(front + column, front + visible, Shown::of(' ', sgr_));
        break;
      }
      // A long run inside the row: erase it and step over it.
      if (caps_.has(Cap::kEch) && run > csiLength(run) + csiLength(run, true)) {
        moveTo(row, column);
        setBlankLook(look);
        if (ansiEch_)
          appendCsi(run, 'X');
        else
          append(caps_.expand(Cap::kEch, run));
        std::fill(front + column, front + column + run, Shown::of(' ', sgr_));
        column += run;
        continue;
      }
    }

    run = std::min(run, writable - column);
    const std::uint8_t ch = cells[column].ch;
    moveTo(row, column);
    // Most runs are in the look already set.
    if (!sgrKnown_ || !(isBlank(ch) ? sgr_.bg == look.bg : sgr_ == look)) setLookOf(ch, look);
    writeRun(ch, run);
    std::fill(front + column, front + column + run, Shown::of(ch, sgr_));
    column += run;

    // Text goes on glyph by glyph while each glyph needs writing, differs from the one after it
    // and is in the look already set, with the cursor already there: what the steps above
    // would do for it, without weighing moves and looks.
    while (column < last && column < writable && cursorKnown_ && sgrKnown_ && cursorRow_ == row &&
           cursorColumn_ == column && !isBlank(cells[column].ch)) {
      const Cell next = cells[column];
      const Shown glyph = Shown::glyph(next.ch, looks[next.attr]);
      if (!(glyph.look() == sgr_) || skipped(glyph, skipBackground) || glyph == front[column] ||
          (column + 1 < visible && want(column + 1) == glyph))
        break;
      writeRun(next.ch, 1);
      front[column] = glyph;
      ++column;
    }
  }
}

void Renderer::setLookOf(std::uint8_t ch, const Sgr& look) {
  if (isBlank(ch))
    setBlankLook(look);
  else
    setLook(look);
}

// The last cell's glyph goes in one cell to the left; a blank inserted there pushes it into the
// last cell, and the glyph of the cell before fills the blank. The cursor never reaches the last
// column, so nothing wraps or scrolls.
void Renderer::drawLastCell(int row, int column, const Cell* cells, const Sgr* looks) {
  const Cell last = cells[column], before = cells[column - 1];
  moveTo(row, column - 1);
  setLookOf(last.ch, looks[last.attr]);
  writeRun(last.ch, 1);
  front_[row][column] = Shown::of(last.ch, sgr_);
  moveTo(row, column - 1);
  append(caps_.has(Cap::kIch1) ? caps_.get(Cap::kIch1) : caps_.expand(Cap::kIch, 1));
  setLookOf(before.ch, looks[before.attr]);
  writeRun(before.ch, 1);
  front_[row][column - 1] = Shown::of(before.ch, sgr_);
}

void Renderer::prepareLineDrawing() {
  if (!lineDrawing_) return;
  const std::string_view acsc = caps_.get(Cap::kAcsc);
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    const Glyph& glyph = glyphs_[byte];
    const bool standIn = glyph.size == 1 && glyph.bytes[0] == asciiStandIn(byte);
    const char set = standIn ? lineDrawingByte(acsc, lineDrawingName(byte)) : 0;
    // A byte of the set that is itself a control would reach the terminal raw.
    lineByte_[b] = set > ' ' && set < 0x7f ? set : 0;
  }
}

void Renderer::lineDrawingSet(bool on) {
  if (set_ == (on ? SetState::kOn : SetState::kOff)) return;
  append(caps_.get(on ? Cap::kSmacs : Cap::kRmacs));
  set_ = on ? SetState::kOn : SetState::kOff;
}

// Writes count copies of a glyph at the cursor, with the terminal's repeat where that is shorter.
void Renderer::writeRun(std::uint8_t ch, int count) {
  const char set = lineByte_[ch];
  if (lineDrawing_) lineDrawingSet(set != 0);
  const std::string_view glyph =
      set != 0 ? std::string_view(&lineByte_[ch], 1) : glyphs_[ch].view();
  const int left = count - 1;
  // A glyph of several bytes is repeated only where the terminal has shown that it can.
  const bool repeatable =
      repeat_ != Repeat::kNone && (glyph.size() == 1 || (ansiRep_ && repeat_ == Repeat::kAll));
  const bool repeat = left > 0 && repeatable && caps_.has(Cap::kRep) &&
                      static_cast<int>(glyph.size()) * left > csiLength(left);
  if (repeat && ansiRep_) {
    append(glyph);
    appendCsi(left, 'b');
  } else if (repeat) {
    // The entry's own form takes the character itself.
    append(caps_.expand(Cap::kRep, static_cast<unsigned char>(glyph[0]), count));
  } else if (set == 0 && static_cast<std::size_t>(count) * glyph.size() + sizeof(Glyph) <=
                             kBufferSize - used_) {
    // Each glyph as its whole record of eight bytes, the next one written over the tail.
    const Glyph& record = glyphs_[ch];
    for (int i = 0; i < count; ++i) {
      std::memcpy(buffer_ + used_, &record, sizeof record);
      used_ += record.size;
    }
  } else {
    for (int i = 0; i < count; ++i) append(glyph);
  }
  cursorColumn_ += count;
  // In the last column the terminal's cursor waits to wrap: its position is not certain.
  if (cursorColumn_ >= columns_) cursorKnown_ = false;
}

void Renderer::ringBell() {
  append(caps_.get(Cap::kBel));
  flush();
}

void Renderer::release() {
  // A cursor on a row the terminal does not show: the next output starts on a fresh line below
  // the last row shown.
  if (shownCursorRow_ > rows_) {
    moveTo(rows_ - 1, 0);
    append("\r\n");
  }
  // Attributes the last frame already left plain need no second reset.
  std::string_view restore = restoreSequence();
  const std::string_view sgr0 = caps_.get(Cap::kSgr0);
  if (sgrKnown_ && sgr_ == kDefaultLook && restore.starts_with(sgr0))
    restore.remove_prefix(sgr0.size());
  append(restore);
  flush();
  cursorHidden_ = false;
  sgrKnown_ = cursorKnown_ = false;
  metaSet_ = false;
  fullRedraw_ = true;
}

void Renderer::setLook(const Sgr& want) {
  if (sgrKnown_ && sgr_ == want) return;
  // Bold, blink and a colour back to the default can only be switched off by a reset.
  if (!sgrKnown_ || (sgr_.bold && !want.bold) || (sgr_.blink && !want.blink) ||
      (want.fg < 0 && sgr_.fg >= 0) || (want.bg < 0 && sgr_.bg >= 0)) {
    append(caps_.get(Cap::kSgr0));
    sgr_ = kDefaultLook;
    sgrKnown_ = true;
    // The reset may switch the line-drawing set off too, or may not.
    if (set_ == SetState::kOn) set_ = sgr0EndsSet_ ? SetState::kOff : SetState::kUnknown;
  }
  if (want.bold && !sgr_.bold) append(caps_.get(Cap::kBold));
  if (want.blink && !sgr_.blink) append(caps_.get(Cap::kBlink));
  const bool fg = want.fg != sgr_.fg && want.fg >= 0;
  const bool bg = want.bg != sgr_.bg && want.bg >= 0;
  const std::string_view f = fg ? caps_.foreground(want.fg) : std::string_view();
  const std::string_view b = bg ? caps_.background(want.bg) : std::string_view();
  // Two ANSI colour changes go out as one: ESC [ 3f ; 4b m.
  if (f.size() > 3 && b.size() > 3 && f.substr(0, 2) == "\x1b[" && b.substr(0, 2) == "\x1b[" &&
      f.back() == 'm' && b.back() == 'm' && f.find_first_not_of("0123456789", 2) == f.size() - 1 &&
      b.find_first_not_of("0123456789", 2) == b.size() - 1) {
    append(f.substr(0, f.size() - 1));
    append(";");
    append(b.substr(2));
  } else {
    append(f);
    append(b);
  }
  sgr_ = want;
}

// A blank shows only its background: the foreground, bold and blink stay as they are.
void Renderer::setBlankLook(const Sgr& want) {
  if (!sgrKnown_) {
    setLook(want);
    return;
  }
  Sgr look = sgr_;
  look.bg = want.bg;
  setLook(look);
}

void Renderer::appendCsi(int n, char final, bool omitOne) {
  Text<16> s("\x1b[");
  if (!(omitOne && n == 1)) appendDecimal(s, n);
  s.append(final);
  append(s.view());
}

void Renderer::appendCup(int row, int column) {
  if (!ansiCup_) {
    append(caps_.cursorTo(row, column));
    return;
  }
  Text<16> s("\x1b[");
  appendDecimal(s, row + 1);
  s.append(';');
  appendDecimal(s, column + 1);
  s.append('H');
  append(s.view());
}

// The bytes that write the cells from the cursor to column - 1 of its row again, 1000 or more
// where one of them does not show what the current attributes would write.
int Renderer::bytesToWriteOver(int row, int column) const {
  int bytes = 0;
  for (int c = cursorColumn_; c < column && bytes < 1000; ++c) {
    const Shown& f = front_[row][c];
    const bool same =
        f == Shown::of(f.ch(), sgr_) && lineByte_[f.ch()] == 0 && set_ == SetState::kOff;
    bytes += same ? static_cast<int>(glyphs_[f.ch()].size) : 1000;
  }
  return bytes;
}

void Renderer::writeOver(int row, int column) {
  for (int c = cursorColumn_; c < column; ++c) append(glyphs_[front_[row][c].ch()].view());
  cursorColumn_ = column;
}

void Renderer::moveTo(int row, int column) {
  if (cursorKnown_ && cursorRow_ == row && cursorColumn_ == column) return;
  // A step right over two bytes at most: shorter than any move (an ANSI cup takes six bytes at
  // least, a move right three), so the choice below would make it too.
  if (cursorKnown_ && sgrKnown_ && ansiCup_ && row == cursorRow_ && column > cursorColumn_ &&
      column - cursorColumn_ <= 2 && bytesToWriteOver(row, column) < 3) {
    writeOver(row, column);
    return;
  }
  // The absolute move, always possible, against a vertical move then a horizontal one.
  const int cupLength = ansiCup_ ? 4 + digits(row + 1) + digits(column + 1)
                                 : static_cast<int>(caps_.cursorTo(row, column).size());
  enum class Vertical {
    kNone,
    kUp,
    kReverseIndex,
    kDown,
    kVpa,
    kLineFeed
  } vertical = Vertical::kNone;
  enum class Horizontal {
    kNone,
    kCr,
    kCrRight,
    kRight,
    kLeft,
    kBackspace,
    kHpa
  } horizontal = Horizontal::kNone;
  int best = cupLength;
  if (cursorKnown_) {
    int v = 0;
    if (row != cursorRow_) {
      const int d = row - cursorRow_;
      v = 1000;
      if (d < 0 && ansiCuu_ && csiLength(-d, true) < v) {
        v = csiLength(-d, true);
        vertical = Vertical::kUp;
      }
      // The scroll region is the whole screen and the cursor is below its top row: the reverse
      // index only moves it.
      if (d == -1 && caps_.has(Cap::kRi) && static_cast<int>(caps_.get(Cap::kRi).size()) < v) {
        v = static_cast<int>(caps_.get(Cap::kRi).size());
        vertical = Vertical::kReverseIndex;
      }
      if (d > 0 && ansiCud_ && csiLength(d, true) < v) {
        v = csiLength(d, true);
        vertical = Vertical::kDown;
      }
      if (ansiVpa_ && csiLength(row + 1, true) < v) {
        v = csiLength(row + 1, true);
        vertical = Vertical::kVpa;
      }
    }
    int h = 0;
    if (column != cursorColumn_) {
      const int d = column - cursorColumn_;
      h = 1000;
      if (column == 0) {
        h = 1;
        horizontal = Horizontal::kCr;
      } else {
        if (d > 0 && ansiCuf_ && csiLength(d, true) < h) {
          h = csiLength(d, true);
          horizontal = Horizontal::kRight;
        }
        if (d < 0 && backspace_ && -d < h && -d <= 4) {
          h = -d;
          horizontal = Horizontal::kBackspace;
        }
        if (d < 0 && ansiCub_ && csiLength(-d, true) < h) {
          h = csiLength(-d, true);
          horizontal = Horizontal::kLeft;
        }
        if (ansiHpa_ && csiLength(column + 1, true) < h) {
          h = csiLength(column + 1, true);
          horizontal = Horizontal::kHpa;
        }
        if (ansiCuf_ && 1 + csiLength(column, true) < h) {
          h = 1 + csiLength(column, true);
          horizontal = Horizontal::kCrRight;
        }
      }
    }
    // Over a few cells that already show what the current attributes would write: write them.
    if (row == cursorRow_ && column > cursorColumn_ && column - cursorColumn_ <= 4 && sgrKnown_) {
      const int bytes = bytesToWriteOver(row, column);
      if (bytes < best && bytes < h) {
        writeOver(row, column);
        return;
      }
    }
    if (v + h >= best) vertical = Vertical::kNone, horizontal = Horizontal::kNone;
    best = std::min(best, v + h);
    // CR LF to the start of the next row (the scroll region is the whole screen, so a line feed
    // above the last row never scrolls), then right from there.
    if (lineFeed_ && row == cursorRow_ + 1 && row < rows_) {
      int from0 = column == 0 ? 0 : 1000;
      if (column > 0 && ansiCuf_) from0 = csiLength(column, true);
      if (column > 0 && ansiHpa_) from0 = std::min(from0, csiLength(column + 1, true));
      if (2 + from0 < best) {  // CR LF, or LF where the terminal's output adds the CR
        best = 2 + from0;
        vertical = Vertical::kLineFeed;
        horizontal = column == 0 ? Horizontal::kNone
                     : ansiCuf_ && csiLength(column, true) <= csiLength(column + 1, true)
                         ? Horizontal::kRight
                         : Horizontal::kHpa;
      }
    }
  }

  if (!cursorKnown_ || best == cupLength) {
    appendCup(row, column);
  } else {
    switch (vertical) {
      case Vertical::kUp:
        appendCsi(cursorRow_ - row, 'A', true);
        break;
      case Vertical::kReverseIndex:
        append(caps_.get(Cap::kRi));
        break;
      case Vertical::kDown:
        appendCsi(row - cursorRow_, 'B', true);
        break;
      case Vertical::kVpa:
        appendCsi(row + 1, 'd', true);
        break;
      case Vertical::kLineFeed:
        append(lineFeedReturns_ ? "\n" : "\r\n");
        cursorColumn_ = 0;
        break;
      case Vertical::kNone:
        break;
    }
    switch (horizontal) {
      case Horizontal::kCr:
        append(caps_.get(Cap::kCr));
        break;
      case Horizontal::kCrRight:
        append(caps_.get(Cap::kCr));
        appendCsi(column, 'C', true);
        break;
      case Horizontal::kRight:
        appendCsi(column - cursorColumn_, 'C', true);  // from column 0 after a line feed
        break;
      case Horizontal::kLeft:
        appendCsi(cursorColumn_ - column, 'D', true);
        break;
      case Horizontal::kBackspace:
        for (int i = column; i < cursorColumn_; ++i) append("\b");
        break;
      case Horizontal::kHpa:
        appendCsi(column + 1, 'G', true);
        break;
      case Horizontal::kNone:
        break;
    }
  }
  cursorKnown_ = true;
  cursorRow_ = row;
  cursorColumn_ = column;
}

void Renderer::hideCursor() {
  if (cursorHidden_ || !caps_.has(Cap::kCivis)) return;
  append(caps_.get(Cap::kCivis));
  cursorHidden_ = true;
}

void Renderer::append(std::string_view s) {
  const std::size_t n = s.size();
  if (n <= kBufferSize - used_) {
    // Most strings are a few bytes: two overlapping fixed-size copies, without a library call.
    char* to = buffer_ + used_;
    const char* from = s.data();
    if (n >= 8 && n <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n < 4) {
      for (std::size_t i = 0; i < n; ++i) to[i] = from[i];  // an absent capability has no data
    } else {
      std::memcpy(to, from, n);
    }
    used_ += n;
    return;
  }
  flush();
  if (n > kBufferSize) {
    out_.write(s.data(), n);
    return;
  }
  std::memcpy(buffer_, s.data(), n);
  used_ = n;
}

void Renderer::flush() {
  if (used_ == 0) return;
  out_.write(buffer_, used_);
  used_ = 0;
}
