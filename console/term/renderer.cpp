// Frame building: compare the model with the front buffer, move the cursor only where the next
// changed cell is not already under it, change only the attributes that differ.
#include "console/term/renderer.h"

#include <algorithm>
#include <cstring>

void Renderer::setTerminalSize(int columns, int rows) {
  if (columns <= 0) columns = kScreenColumns;
  if (rows <= 0) rows = kScreenRows;
  if (columns == columns_ && rows == rows_) return;
  columns_ = columns;
  rows_ = rows;
  fullRedraw_ = true;
}

void Renderer::render(const Screen& screen) {
  if (!fullRedraw_ && screen.revision() == shownRevision_ &&
      screen.cursorColumn() == shownCursorColumn_ && screen.cursorRow() == shownCursorRow_)
    return;

  bool full = fullRedraw_;
  fullRedraw_ = false;
  if (full) {
    // The terminal's contents are unknown: start from a blank screen in plain attributes,
    // which also blanks whatever lies outside the model on a larger terminal.
    hideCursor();
    append(caps_.get(Cap::kSgr0));
    sgr_ = Sgr{};
    sgrKnown_ = true;
    attrKnown_ = false;
    append(caps_.get(Cap::kClear));
    cursorKnown_ = true;
    cursorRow_ = cursorColumn_ = 0;
  }

  int visibleRows = std::min(rows_, kScreenRows);
  int visibleColumns = std::min(columns_, kScreenColumns);
  for (int row = 0; row < visibleRows; ++row) {
    for (int column = 0; column < visibleColumns; ++column) {
      const Cell& cell = screen.cell(column + 1, row + 1);
      if (!full && front_[row][column] == cell) continue;
      front_[row][column] = cell;
      if (caps_.lastCellScrolls() && row == rows_ - 1 && column == columns_ - 1) continue;
      hideCursor();
      moveTo(row, column);
      setAttr(cell.attr);
      append(glyphs_[cell.ch].view());
      // In the last column the terminal's cursor waits to wrap: its position is not certain.
      if (++cursorColumn_ >= columns_) cursorKnown_ = false;
    }
  }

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

void Renderer::ringBell() {
  append(caps_.get(Cap::kBel));
  flush();
}

void Renderer::prepareRestore() {
  restoreSize_ = 0;
  for (std::string_view part : {caps_.get(Cap::kSgr0), caps_.get(Cap::kCnorm)}) {
    const std::size_t n = std::min(part.size(), sizeof restore_ - restoreSize_);
    std::memcpy(restore_ + restoreSize_, part.data(), n);
    restoreSize_ += n;
  }
}

void Renderer::release() {
  append(restoreSequence());
  flush();
  cursorHidden_ = false;
  sgrKnown_ = attrKnown_ = cursorKnown_ = false;
  fullRedraw_ = true;
}

Renderer::Sgr Renderer::sgrFor(std::uint8_t attr) const {
  return ansiAttr(attr, caps_.brightColors());
}

void Renderer::setAttr(std::uint8_t attr) {
  if (attrKnown_ && attr_ == attr) return;
  Sgr want = sgrFor(attr);
  // Bold and blink can only be switched off by resetting everything.
  if (!sgrKnown_ || (sgr_.bold && !want.bold) || (sgr_.blink && !want.blink)) {
    append(caps_.get(Cap::kSgr0));
    sgr_ = Sgr{};
    sgrKnown_ = true;
  }
  if (want.bold && !sgr_.bold) append(caps_.get(Cap::kBold));
  if (want.blink && !sgr_.blink) append(caps_.get(Cap::kBlink));
  if (want.fg != sgr_.fg) append(caps_.foreground(want.fg));
  if (want.bg != sgr_.bg) append(caps_.background(want.bg));
  sgr_ = want;
  attr_ = attr;
  attrKnown_ = true;
}

void Renderer::moveTo(int row, int column) {
  if (cursorKnown_ && cursorRow_ == row && cursorColumn_ == column) return;
  append(caps_.cursorTo(row, column));
  cursorKnown_ = true;
  cursorRow_ = row;
  cursorColumn_ = column;
}

void Renderer::hideCursor() {
  if (cursorHidden_) return;
  append(caps_.get(Cap::kCivis));
  cursorHidden_ = true;
}

void Renderer::append(std::string_view s) {
  if (s.size() > kBufferSize - used_) {
    flush();
    if (s.size() > kBufferSize) {
      out_.write(s.data(), s.size());
      return;
    }
  }
  std::memcpy(buffer_ + used_, s.data(), s.size());
  used_ += s.size();
}

void Renderer::flush() {
  if (used_ == 0) return;
  out_.write(buffer_, used_);
  used_ = 0;
}
