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
#include <string_view>

#include "console/model/screen.h"
#include "fuzz_check.h"

namespace {

struct Snapshot {
  Cell cells[kScreenRows + 1][kScreenColumns + 1];
};

void take(const Screen& s, Snapshot& out) {
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x) out.cells[y][x] = s.cell(x, y);
}

bool inside(const Window& w, int x, int y) {
  return x >= w.left && x <= w.right && y >= w.top && y <= w.bottom;
}

void checkWindowAndCursor(const Screen& s, const char* after) {
  const Window& w = s.window();
  FUZZ_CHECK(w.left >= 1 && w.left <= w.right && w.right <= kScreenColumns && w.top >= 1 &&
                 w.top <= w.bottom && w.bottom <= kScreenRows,
             "after %s: window %d,%d,%d,%d", after, w.left, w.top, w.right, w.bottom);
  FUZZ_CHECK(inside(w, s.cursorColumn(), s.cursorRow()),
             "after %s: cursor %d,%d outside window %d,%d,%d,%d", after, s.cursorColumn(),
             s.cursorRow(), w.left, w.top, w.right, w.bottom);
}

void checkOutsideUnchanged(const Screen& s, const Snapshot& before, const char* after) {
  const Window& w = s.window();
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x)
      if (!inside(w, x, y))
        FUZZ_CHECK(s.cell(x, y) == before.cells[y][x], "after %s: cell %d,%d outside changed",
                   after, x, y);
}

bool validWindow(int x1, int y1, int x2, int y2) {
  return x1 >= 1 && x1 <= x2 && x2 <= kScreenColumns && y1 >= 1 && y1 <= y2 && y2 <= kScreenRows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Screen screen;
  static Snapshot before;
  screen = Screen(0x07);
  // Every cell different from its neighbours, so a stray write or a wrong scroll shows.
  for (int y = 1; y <= kScreenRows; ++y)
    for (int x = 1; x <= kScreenColumns; ++x)
      screen.setCell(
          x, y,
          Cell{static_cast<std::uint8_t>(x + 3 * y), static_cast<std::uint8_t>(x * 7 + y * 13)});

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
    take(screen, before);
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
