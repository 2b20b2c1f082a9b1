// Arbitrary texts written into arbitrary windows of the text screen. After every operation the
// window is a rectangle on the screen and the cursor is inside it; a write changes no cell
// outside the window and rings the bell once per byte 7; a window that is refused changes
// nothing; a window that is taken puts the cursor in its top-left cell.
//
// Input: records of nine bytes, then a length byte and that many bytes of text. The nine bytes:
// the window's x1, y1, x2, y2 (screen coordinates), the cursor's x, y (window-relative), the
// foreground, the background, and flags (bit 0 writeLine instead of writeText, bit 1 clear the
// window first, bit 2 keep the window, bit 3 keep the cursor).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

#include "console/model/screen.h"
#include "fuzz_check.h"

namespace {

// The cells are compared as bytes, a row part at a time.
static_assert(std::has_unique_object_representations_v<Cell>);

FUZZ_HARNESS bool inside(const Window& w, int x, int y) {
  return x >= w.left && x <= w.right && y >= w.top && y <= w.bottom;
}

FUZZ_HARNESS void checkWindowAndCursor(const Screen& s, const char* after) {
  const Window& w = s.window();
  FUZZ_CHECK(w.left >= 1 && w.left <= w.right && w.right <= kScreenColumns && w.top >= 1 &&
                 w.top <= w.bottom && w.bottom <= kScreenRows,
             "after %s: window %d,%d,%d,%d", after, w.left, w.top, w.right, w.bottom);
  FUZZ_CHECK(inside(w, s.cursorColumn(), s.cursorRow()),
             "after %s: cursor %d,%d outside window %d,%d,%d,%d", after, s.cursorColumn(),
             s.cursorRow(), w.left, w.top, w.right, w.bottom);
}

// True when columns from to to of screen row y are the same on both screens.
FUZZ_HARNESS bool sameCells(const Screen& a, const Screen& b, int y, int from, int to) {
  if (from > to) return true;
  const std::size_t n = sizeof(Cell) * static_cast<std::size_t>(to - from + 1);
  return std::memcmp(&a.cell(from, y), &b.cell(from, y), n) == 0;
}

FUZZ_HARNESS void checkOutsideUnchanged(const Screen& s, const Screen& before, const char* after) {
  const Window& w = s.window();
  for (int y = 1; y <= kScreenRows; ++y) {
    const bool rowOutside = y < w.top || y > w.bottom;
    if (rowOutside ? sameCells(s, before, y, 1, kScreenColumns)
                   : sameCells(s, before, y, 1, w.left - 1) &&
                         sameCells(s, before, y, w.right + 1, kScreenColumns))
      continue;
    for (int x = 1; x <= kScreenColumns; ++x)
      FUZZ_CHECK(inside(w, x, y) || s.cell(x, y) == before.cell(x, y),
                 "after %s: cell %d,%d outside changed", after, x, y);
  }
}

// Every cell different from its neighbours, so a stray write or a wrong scroll shows.
Screen patterned() {
  Screen s(0x07);
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x)
      s.setCell(
          x, y,
          Cell{static_cast<std::uint8_t>(x + 3 * y), static_cast<std::uint8_t>(x * 7 + y * 13)});
  return s;
}

bool validWindow(int x1, int y1, int x2, int y2) {
  return x1 >= 1 && x1 <= x2 && x2 <= kScreenColumns && y1 >= 1 && y1 <= y2 && y2 <= kScreenRows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Screen start = patterned();
  static Screen screen;
  static Screen before;
  screen = start;

  std::size_t at = 0;
  while (size - at >= 10) {
    const std::uint8_t* r = data + at;
    const std::uint8_t flags = r[8];
    std::size_t length = r[9];
    at += 10;
    if (length > size - at) length = size - at;
    const std::string_view text(reinterpret_cast<const char*>(data + at), length);
    at += length;

    if (!(flags & 4)) {
      const Window old = screen.window();
      const int oldX = screen.cursorColumn(), oldY = screen.cursorRow();
      screen.setWindow(r[0], r[1], r[2], r[3]);
      const Window& w = screen.window();
      if (validWindow(r[0], r[1], r[2], r[3])) {
        FUZZ_CHECK(w.left == r[0] && w.top == r[1] && w.right == r[2] && w.bottom == r[3],
                   "window %d,%d,%d,%d not taken", r[0], r[1], r[2], r[3]);
        FUZZ_CHECK(screen.cursorColumn() == w.left && screen.cursorRow() == w.top,
                   "cursor not in the top-left cell of a new window");
      } else {
        FUZZ_CHECK(w.left == old.left && w.top == old.top && w.right == old.right &&
                       w.bottom == old.bottom && screen.cursorColumn() == oldX &&
                       screen.cursorRow() == oldY,
                   "refused window %d,%d,%d,%d changed something", r[0], r[1], r[2], r[3]);
      }
      checkWindowAndCursor(screen, "setWindow");
    }
    if (!(flags & 8)) {
      screen.moveCursor(r[4], r[5]);
      checkWindowAndCursor(screen, "moveCursor");
    }
    screen.setForeground(r[6]);
    screen.setBackground(r[7]);
    before = screen;
    if (flags & 2) {
      screen.clearWindow();
      checkWindowAndCursor(screen, "clearWindow");
      checkOutsideUnchanged(screen, before, "clearWindow");
    }

    screen.takeBells();
    int bells = 0;
    for (char c : text) bells += c == '\a';
    if (flags & 1) {
      screen.writeLine(text);
      checkWindowAndCursor(screen, "writeLine");
      checkOutsideUnchanged(screen, before, "writeLine");
    } else {
      screen.writeText(text);
      checkWindowAndCursor(screen, "writeText");
      checkOutsideUnchanged(screen, before, "writeText");
    }
    FUZZ_CHECK(screen.takeBells() == bells, "bells rung differ from %d", bells);
  }
  return 0;
}
