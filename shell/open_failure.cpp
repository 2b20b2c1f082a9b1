// The open failure: one line on a cleared screen, then light grey on black for whatever follows.
#include "shell/open_failure.h"

void showOpenFailure(Console& console, std::string_view name) {
  console.clearWindow();
  console.moveCursor(20, 8);
  console.setForeground(14);
  console.writeText("Error opening menu profile ");
  console.writeText(name);
  console.setForeground(7);
  console.setBackground(0);
}
