/*
 * Turns the cells of a screen model into plain strings, so that a failed comparison in a test
 * shows readable rows. Three row functions each walk one row from left to right, and the whole
 * picture is their output stacked, with a newline after each row.
 */
#include "support/screen_picture.h"

std::string pictureRow(const Screen& screen, int row) {
  std::string out;
  for (int x = 1; x <= kScreenColumns; ++x) {
    switch (screen.cell(x, row).ch) {
      case 0xC9:
        out += "╔";
        break;
      case 0xBB:
        out += "╗";
        break;
      case 0xC8:
        out += "╚";
        break;
      case 0xBC:
        out += "╝";
        break;
      case 0xCD:
        out += "═";
        break;
      case 0xBA:
        out += "║";
        break;
      default: {
        auto c = screen.cell(x, row).ch;
        // Anything else outside printable ASCII becomes '?', so two different such characters look
        // the same here.
        out += (c >= 32 && c < 127) ? static_cast<char>(c) : '?';
      }
    }
  }
  return out;
}

std::string foregroundRow(const Screen& screen, int row) {
  std::string out;
  for (int x = 1; x <= kScreenColumns; ++x) {
    int a = screen.cell(x, row).attr;
    int fg = a & 15;
    // With attribute 0x1E the digit is 'e'; with 0x8F the blink bit is set and 15 gives 'v'.
    out += (a & 0x80) ? static_cast<char>('g' + fg) : "0123456789abcdef"[fg];
  }
  return out;
}

std::string backgroundRow(const Screen& screen, int row) {
  std::string out;
  for (int x = 1; x <= kScreenColumns; ++x)
    out += static_cast<char>('0' + ((screen.cell(x, row).attr >> 4) & 7));
  return out;
}

std::string screenPicture(const Screen& screen) {
  std::string out;
  for (int y = 1; y <= kScreenRows; ++y) out += pictureRow(screen, y) + "\n";
  for (int y = 1; y <= kScreenRows; ++y) out += foregroundRow(screen, y) + "\n";
  for (int y = 1; y <= kScreenRows; ++y) out += backgroundRow(screen, y) + "\n";
  return out;
}
