// The in-memory text screen: 80 x 25 cells of a code page 437 byte and an attribute byte, a
// window, a cursor and the current attribute. Every console operation works on this model; it
// knows nothing of any terminal. Positions given to the operations are 1-based and relative to
// the window; cell(), setCell() and the cursor accessors use 1-based screen positions.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  // Both bytes at once.
  friend constexpr bool operator==(const Cell& a, const Cell& b) {
    return std::bit_cast<std::uint16_t>(a) == std::bit_cast<std::uint16_t>(b);
  }
};
static_assert(sizeof(Cell) == 2);

// Whether the screen acts on byte b instead of drawing it: bell, backspace, line feed and
// carriage return. All are below 14, which most bytes are not.
constexpr bool isControlByte(std::uint8_t b) {
  return b < 14 && (b == 7 || b == 8 || b == 10 || b == 13);
}

struct Window {
  int left = 1, top = 1, right = kScreenColumns, bottom = kScreenRows;
};

class Screen {
 public:
  // A blank screen in the given attribute, whole-screen window, cursor at the top left.
  explicit Screen(std::uint8_t attr = 0x07);

  void setWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2);
  void clearWindow();
  void moveCursor(std::uint8_t x, std::uint8_t y);
  void setForeground(std::uint8_t k);
  void setBackground(std::uint8_t k);
  void writeText(std::string_view s);
  void writeLine(std::string_view s = {});

  std::uint8_t textAttr() const { return attr_; }
  void setTextAttr(std::uint8_t a) { attr_ = a; }
  const Window& window() const { return window_; }
  int cursorColumn() const { return cursorX_; }  // screen column, 1 to 80
  int cursorRow() const { return cursorY_; }     // screen row, 1 to 25
  void placeCursor(int column, int row);         // screen position, clamped to the screen

  const Cell& cell(int column, int row) const { return cells_[row - 1][column - 1]; }
  // Puts any byte and attribute into one cell, as one change.
  void setCell(int column, int row, Cell cell) {
    at(column, row) = cell;
    ++revision_;
  }

  // Bells rung by byte 7 since the last call; the caller sounds them.
  int takeBells() {
    int n = bells_;
    bells_ = 0;
    return n;
  }
  // Bumped by every change of a cell, so a renderer can skip a frame where nothing changed.
  std::uint32_t revision() const { return revision_; }

 private:
  Cell& at(int column, int row) { return cells_[row - 1][column - 1]; }
  // Blanks in the current attribute over a rectangle of screen positions.
  void fillBlank(int left, int top, int right, int bottom);
  void lineFeed();
  void scrollWindowUp();

  Cell cells_[kScreenRows][kScreenColumns];
  Window window_;
  int cursorX_ = 1, cursorY_ = 1;
  std::uint8_t attr_;
  int bells_ = 0;
  std::uint32_t revision_ = 0;
};
