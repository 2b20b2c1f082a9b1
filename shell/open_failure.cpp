// The open failure: one line on a cleared screen, then light grey on black for whatever follows,
// from the start of the line below it.
#include "shell/open_failure.h"

void showOpenFailure(Console& console, std::string_view name) {
  console.clearWindow();
  console.moveCursor(20, 8);
  console.setForeground(14);
  console.writeText("Error opening menu profile ");
  console.writeText(name);
  console.setForeground(7);
  console.setBackground(0);
  // Whatever the caller writes after the program starts on a line of its own. Only the cursor
  // moves: nothing more is painted.
  if (console.screen().cursorColumn() != 1) console.writeText("\r\n");
}
