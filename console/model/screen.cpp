// The text screen's operations: windows, the cursor, the attribute, and byte-by-byte output
// with wrapping at the window's right edge and scrolling at its bottom row.
#include "console/model/screen.h"

#include <algorithm>
#include <cstring>

Screen::Screen(std::uint8_t attr) : attr_(attr) {
  fillBlank(1, 1, kScreenColumns, kScreenRows);
}

// The first row of the rectangle is filled cell by cell and copied to the others.
void Screen::fillBlank(int left, int top, int right, int bottom) {
  Cell* first = &at(left, top);
  const int width = right - left + 1;
  std::fill(first, first + width, Cell{' ', attr_});
  for (int y = top + 1; y <= bottom; ++y) std::copy(first, first + width, &at(left, y));
}

void Screen::setWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
  if (x1 < 1 || x1 > x2 || x2 > kScreenColumns || y1 < 1 || y1 > y2 || y2 > kScreenRows) return;
  window_ = Window{x1, y1, x2, y2};
  cursorX_ = x1;
  cursorY_ = y1;
}

void Screen::clearWindow() {
  fillBlank(window_.left, window_.top, window_.right, window_.bottom);
  ++revision_;
  cursorX_ = window_.left;
  cursorY_ = window_.top;
}

void Screen::moveCursor(std::uint8_t x, std::uint8_t y) {
  int column = window_.left + x - 1;
  int row = window_.top + y - 1;
  if (x < 1 || y < 1 || column > window_.right || row > window_.bottom) return;
  cursorX_ = column;
  cursorY_ = row;
}

void Screen::setForeground(std::uint8_t k) {
  if (k >= 16) k = static_cast<std::uint8_t>(128 + (k & 15));
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (k & 0x8F));
}

void Screen::setBackground(std::uint8_t k) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((k & 7) << 4));
}

void Screen::placeCursor(int column, int row) {
  cursorX_ = std::clamp(column, 1, kScreenColumns);
  cursorY_ = std::clamp(row, 1, kScreenRows);
}

void Screen::scrollWindowUp() {
  for (int y = window_.top; y < window_.bottom; ++y)
    for (int x = window_.left; x <= window_.right; ++x) at(x, y) = at(x, y + 1);
  fillBlank(window_.left, window_.bottom, window_.right, window_.bottom);
  ++revision_;
}

void Screen::lineFeed() {
  if (cursorY_ >= window_.bottom)
    scrollWindowUp();
  else
    ++cursorY_;
}

namespace {
// Whether any of eight bytes is below 14: a byte's subtraction borrows into its top bit only
// where the byte was below 14 (or a byte before it was).
bool anyBelow14(const std::uint8_t* bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return ((word - kOnes * 14) & ~word & (kOnes * 0x80)) != 0;
}
}  // namespace

void Screen::writeText(std::string_view s) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data());
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint8_t b = bytes[i];
    if (!isControlByte(b)) {
      // A run of drawn bytes up to the window's right edge goes in at once.
      // A cursor placed right of the window still takes one byte before it wraps.
      const std::size_t room = static_cast<std::size_t>(std::max(window_.right - cursorX_ + 1, 1));
      const std::size_t limit = i + std::min(room, s.size() - i);
      Cell* cell = &cells_[cursorY_ - 1][cursorX_ - 1];
      const std::uint8_t attr = attr_;
      std::size_t end = i;
      // Eight bytes at a time while none of them is below 14, then byte by byte.
      while (limit - end >= 8) {
        std::uint8_t chunk[8];  // a copy the cells cannot overlap
        std::memcpy(chunk, bytes + end, sizeof chunk);
        if (anyBelow14(chunk)) break;
        for (int k = 0; k < 8; ++k) cell[k] = Cell{chunk[k], attr};
        cell += 8;
        end += 8;
      }
      while (end < limit && !isControlByte(bytes[end])) *cell++ = Cell{bytes[end++], attr};
      ++revision_;
      cursorX_ += static_cast<int>(end - i);
      i = end;
      if (cursorX_ > window_.right) {
        cursorX_ = window_.left;
        lineFeed();
      }
      continue;
    }
    switch (b) {
      case 7:
        ++bells_;
        break;
      case 8:
        if (cursorX_ > window_.left) --cursorX_;
        break;
      case 13:
        cursorX_ = window_.left;
        break;
      case 10:
        lineFeed();
        break;
    }
    ++i;
  }
}

void Screen::writeLine(std::string_view s) {
  writeText(s);
  // A carriage return and a line feed.
  cursorX_ = window_.left;
  lineFeed();
}
