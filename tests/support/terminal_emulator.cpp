/*
 * Plays a strict terminal in memory: bytes go through a state machine one at a time and end up as
 * glyphs and looks in a grid of cells. Plain text is drawn at the cursor, while an escape sequence
 * gathers its parameters until its final byte picks the action. The state is kept between calls,
 * so a sequence may arrive in pieces through feedPart, but feed demands that its bytes end on a
 * whole one. Output the tests do not want is reported through error, and the emulator then carries
 * on from a valid state.
 */
#include "support/terminal_emulator.h"

#include <algorithm>

#include "shell/utf8_text.h"

// Returns 0 for a byte with no glyph here; textByte reports that, yet still fills the cell and
// advances the cursor.
char32_t lineDrawingGlyph(char b) {
  switch (b) {
    case 'q':
      return U'─';
    case 'x':
      return U'│';
    case 'l':
      return U'┌';
    case 'k':
      return U'┐';
    case 'm':
      return U'└';
    case 'j':
      return U'┘';
    case 't':
      return U'├';
    case 'u':
      return U'┤';
    case 'v':
      return U'┴';
    case 'w':
      return U'┬';
    case 'n':
      return U'┼';
    default:
      return 0;
  }
}

TerminalEmulator::TerminalEmulator(int columns, int rows)
    : TerminalEmulator(columns, rows, Traits{}) {}

// Cells lie row after row, so the zero-based cell (r, c) is at r * columns_ + c. They start as
// traits.blank, not as a space, so a test can choose a blank that tells untouched cells from
// erased ones.
TerminalEmulator::TerminalEmulator(int columns, int rows, Traits traits)
    : columns_(columns),
      rows_(rows),
      traits_(traits),
      cells_(static_cast<std::size_t>(columns * rows), TermCell{traits.blank, Look{}}) {}

// The leftover state is cleared after the report, so one cut-off sequence does not garble the next
// feed.
void TerminalEmulator::feed(std::string_view bytes) {
  feedPart(bytes);
  if (state_ != State::kText || glyphLeft_ > 0) {
    error("cut-off sequence");
    state_ = State::kText;
    glyphLeft_ = 0;
  }
}

void TerminalEmulator::feedPart(std::string_view bytes) {
  for (char b : bytes) byte(static_cast<unsigned char>(b));
}

// The table swaps red and blue between the attribute's colour order and the ANSI one. Attribute
// 0x1E has foreground 14, whose low bits 6 map to 3: with 16 colours that gives 11, with 8 colours
// it gives 3 and bold. Its background 1 maps to 4. Without colours both become -1, but bold and
// blink stay.
Look expectedLook(std::uint8_t attr, int colors, bool plain) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  Look l;
  if (plain) return l;
  const int fg = attr & 15;
  l.fg = kAnsi[fg & 7] + ((fg & 8) && colors >= 16 ? 8 : 0);
  l.bold = (fg & 8) && colors < 16;
  l.bg = kAnsi[(attr >> 4) & 7];
  l.blink = (attr & 0x80) != 0;
  if (colors == 0) l.fg = l.bg = -1;
  return l;
}

// A negative length means up to the end of the row; a longer one than fits is clipped there.
std::string TerminalEmulator::text(int r, int c, int length) const {
  const int end = length < 0 ? columns_ : std::min(columns_, c + length);
  std::string s;
  for (; c < end; ++c) appendUtf8(s, at(r, c).ch);
  return s;
}

void TerminalEmulator::byte(unsigned char b) {
  switch (state_) {
    case State::kText:
      textByte(b);
      return;
    case State::kEscape:
      escape(b);
      return;
    case State::kCharset:
      state_ = State::kText;
      if (b == 'B' || b == '0')
        lineDrawing_ = b == '0';
      else
        error("unknown character set " + std::to_string(b));
      return;
    case State::kOtherCharset:
      state_ = State::kText;
      error("a character set for G1 to G3");
      return;
    case State::kCsi:
      csiByte(b);
      return;
  }
}

void TerminalEmulator::textByte(unsigned char b) {
  if (glyphLeft_ > 0) {
    if ((b & 0xC0) == 0x80) {
      glyph_ = (glyph_ << 6) | (b & 0x3F);
      if (--glyphLeft_ == 0) {
        put(glyph_);
        lastMultiByte_ = true;
      }
      return;
    }
    // The byte that broke the glyph is not dropped: it goes on below as a byte of its own, so an
    // ESC here still starts its sequence.
    error("a glyph cut short");
    glyphLeft_ = 0;
  }
  if (b == 0x1b) {
    state_ = State::kEscape;
  } else if (b == 7) {
    ++bells;
  } else if (b == '\r') {
    column = 0;
    pendingWrap_ = false;
  } else if (b == '\n') {
    // A line feed on the bottom row is reported and leaves both the cells and the row as they are.
    if (row + 1 >= rows_) error("line feed scrolls");
    row = std::min(row + 1, rows_ - 1);
    if (traits_.lineFeedReturns) column = 0;
    pendingWrap_ = false;
  } else if (b == '\b') {
    if (pendingWrap_) error("backspace after the last column");
    column = std::max(column - 1, 0);
    pendingWrap_ = false;
  } else if (b < 0x20 || b == 0x7f) {
    error("raw control byte " + std::to_string(b));
  } else if (lineDrawing_) {
    // This branch comes before the UTF-8 ones, so a multi-byte glyph sent while the line-drawing
    // set is selected is an error from its first byte.
    const char32_t c = lineDrawingGlyph(static_cast<char>(b));
    if (c == 0) error("not a line-drawing character: " + std::to_string(b));
    put(c);
    lastMultiByte_ = false;
  } else if (traits_.eightBit || b < 0x80) {
    put(b);
    lastMultiByte_ = false;
  } else if (b >= 0xC0 && b < 0xF8) {
    // The lead byte gives the number of bytes to follow and the top bits of the glyph. For C3 A9,
    // one byte follows, C3 & 0x1F is 3, and (3 << 6) | 0x29 is U+00E9.
    glyphLeft_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    glyph_ = b & (0x3F >> glyphLeft_);
  } else {
    error("not UTF-8: " + std::to_string(b));
  }
}

void TerminalEmulator::escape(unsigned char b) {
  // Back to text first: a byte that opens nothing longer ends the sequence here.
  state_ = State::kText;
  if (b == '>' || b == '=') {
    // the keypad modes: nothing shown
  } else if (b == '(') {
    state_ = State::kCharset;
  } else if (b == ')' || b == '*' || b == '+') {
    state_ = State::kOtherCharset;
  } else if (b == 'M') {
    // Reverse index: up one row, scrolling down from the top row.
    if (row == 0) error("reverse index scrolls");
    if (pendingWrap_) error("reverse index after the last column");
    moveTo(std::max(row - 1, 0), column);
  } else if (b == '[') {
    state_ = State::kCsi;
    // One zero is there from the start, so params_[0] and params_.back() exist even when no
    // parameter is sent; any_ tells whether a digit came.
    params_.assign(1, 0);
    any_ = private_ = strange_ = false;
    csiBytes_ = 0;
  } else {
    error("not a CSI sequence");
  }
}

void TerminalEmulator::csiByte(unsigned char b) {
  const bool first = csiBytes_++ == 0;
  if (b >= '0' && b <= '9') {
    params_.back() = params_.back() * 10 + (b - '0');
    any_ = true;
  } else if (b == ';') {
    params_.push_back(0);
  } else if (b == '?' && first) {
    private_ = true;
  } else if (b >= 0x20 && b <= 0x3F) {
    // The sequence is still read up to its final byte, then reported once and not carried out, so
    // its remaining bytes are not drawn as text.
    strange_ = true;  // another parameter prefix, or an intermediate byte
  } else if (b >= 0x40 && b <= 0x7E) {
    state_ = State::kText;
    const char final = static_cast<char>(b);
    if (strange_)
      error(std::string("unknown sequence ") + final);
    else if (private_)
      privateSequence(final);
    else
      csi(final);
  } else {
    // The cutting byte is handled again as text, so an ESC in the middle of a sequence begins a
    // new one.
    error("a sequence cut by byte " + std::to_string(b));
    state_ = State::kText;
    textByte(b);
  }
}

void TerminalEmulator::csi(char final) {
  // As a count, a missing or zero parameter means 1; p keeps the raw value, since J and K give 0 a
  // meaning of its own.
  const int n = any_ && params_[0] > 0 ? params_[0] : 1;
  const int p = params_[0];
  switch (final) {
    case 'f':
      unexpected(final);
      [[fallthrough]];
    case 'H':
      // Parameters count from 1 and moveTo from 0: "5;10H" goes to row 4, column 9.
      moveTo(p > 0 ? p - 1 : 0, params_.size() > 1 && params_[1] > 0 ? params_[1] - 1 : 0);
      break;
    case 'A':
      moveTo(row - n, column);
      break;
    case 'B':
      moveTo(row + n, column);
      break;
    case 'C':
      moveTo(row, column + n);
      break;
    case 'D':
      moveTo(row, column - n);
      break;
    case 'G':
      moveTo(row, n - 1);
      break;
    case 'd':
      moveTo(n - 1, column);
      break;
    case 'J':
      if (p == 2) {
        for (auto& cell : cells_) cell = erased();
      } else if (p == 0 || p == 1) {
        unexpected(final);
        // Both ranges include the cursor's own cell; the end index is exclusive.
        const int from = p == 0 ? row * columns_ + column : 0;
        const int to = p == 0 ? rows_ * columns_ : row * columns_ + column + 1;
        std::fill(cells_.begin() + from, cells_.begin() + to, erased());
      } else {
        error("unknown sequence J");
      }
      break;
    case 'K':
      if (p == 0) {
        erase(column, columns_);
      } else if (p == 1 || p == 2) {
        unexpected(final);
        erase(0, p == 1 ? column + 1 : columns_);
      } else {
        error("unknown sequence K");
      }
      break;
    case 'X':
      erase(column, column + n);
      break;
    case '@': {
      // Insert blanks: the rest of the row moves right, its end falls off.
      TermCell* line = &cells_[row * columns_];
      // Going from right to left reads each cell before it is overwritten. With column 3 and n 2,
      // cell 5 takes cell 3, and cells 3 and 4 are erased.
      for (int c = columns_ - 1; c >= column; --c)
        line[c] = c - n >= column ? line[c - n] : erased();
      break;
    }
    case 'b': {
      const bool repeats = traits_.repeats == Repeats::kAll ||
                           (traits_.repeats == Repeats::kSingleByte && !lastMultiByte_);
      // The repeated glyph takes the current look, not the one it was first drawn with. Where the
      // traits do not allow the repeat, nothing is drawn and no error is raised.
      for (int k = 0; k < n && repeats; ++k) put(last_);
      break;
    }
    case 'r':
      // Accepted are a bare "r" and, on 25 rows, "1;25r"; either way the cursor goes home.
      if (any_ && (p != 1 || params_.size() < 2 || params_[1] != rows_))
        error("scroll region not the whole screen");
      moveTo(0, 0);
      break;
    case 'm':
      sgr();
      break;
    default:
      if (final == 'l' && p == 4) break;  // insert mode off
      error(std::string("unknown sequence ") + final);
  }
}

void TerminalEmulator::privateSequence(char final) {
  const int p = params_[0];
  if (p == 25 && (final == 'l' || final == 'h')) {
    cursorVisible = final == 'h';
  } else if (p == 1036) {
    if (final == 's') saved_ = meta_;
    if (final == 'h') meta_ = true;
    if (final == 'r') meta_ = saved_;
  } else if (final != 'l' && !(p == 7 && final == 'h')) {
    // Switching off a mode passes silently whatever its number, but switching one on passes just
    // for 25, 1036 and 7.
    error("unknown private mode " + std::to_string(p) + final);
  }
}

void TerminalEmulator::sgr() {
  if (!any_) params_.assign(1, 0);
  for (std::size_t i = 0; i < params_.size(); ++i) {
    const int p = params_[i];
    if (p == 0) {
      look_ = Look{};
    } else if (p == 1) {
      look_.bold = true;
    } else if (p == 5) {
      look_.blink = true;
    } else if (p >= 30 && p <= 37) {
      look_.fg = p - 30;
    } else if (p >= 90 && p <= 97) {
      look_.fg = p - 90 + 8;
    } else if (p >= 40 && p <= 47) {
      look_.bg = p - 40;
    } else if (p == 39 || p == 49 || (p >= 100 && p <= 107) ||
               ((p == 38 || p == 48) && i + 2 < params_.size() && params_[i + 1] == 5)) {
      // Reported, but applied all the same, so the cells show the colour that was asked for.
      error("unexpected SGR " + std::to_string(p));
      if (p == 39) {
        look_.fg = -1;
      } else if (p == 49) {
        look_.bg = -1;
      } else if (p >= 100) {
        look_.bg = p - 100 + 8;
      } else {
        (p == 38 ? look_.fg : look_.bg) = params_[i + 2];
        // Steps over the 5 and the colour number; otherwise the loop would take that 5 for
        // blinking.
        i += 2;
      }
    } else {
      error("unknown SGR " + std::to_string(p));
    }
  }
}

TermCell TerminalEmulator::erased() const {
  // An erased cell keeps the current background only on a terminal with bce, and never the
  // foreground, bold or blink.
  return TermCell{' ', Look{-1, traits_.bce ? look_.bg : -1, false, false}};
}

void TerminalEmulator::erase(int from, int to) {
  for (int c = std::max(from, 0); c < std::min(to, columns_); ++c)
    cells_[row * columns_ + c] = erased();
}

void TerminalEmulator::moveTo(int r, int c) {
  // The target is clamped after the report, so row and column stay valid indices into the cells.
  if (r < 0 || c < 0 || r >= rows_ || c >= columns_) error("cursor moved off the terminal");
  row = std::clamp(r, 0, rows_ - 1);
  column = std::clamp(c, 0, columns_ - 1);
  pendingWrap_ = false;
}

void TerminalEmulator::put(char32_t c) {
  last_ = c;
  // A glyph in the last column leaves the cursor there with the wrap pending; the wrap happens
  // only when another glyph follows. A cursor move or carriage return in between cancels it.
  if (pendingWrap_) {
    error("relied on automatic wrapping");
    pendingWrap_ = false;
    column = 0;
    nextRow();
  }
  cells_[row * columns_ + column] = TermCell{c, look_};
  if (column < columns_ - 1) {
    ++column;
  } else if (!traits_.lastCellScrolls) {
    pendingWrap_ = true;
  } else {
    // Here the wrap is immediate, so filling the last cell of the bottom row already pushes the
    // top row out.
    if (row == rows_ - 1) error("writing the bottom-right cell scrolls");
    column = 0;
    nextRow();
  }
}

void TerminalEmulator::nextRow() {
  if (row < rows_ - 1) {
    ++row;
    return;
  }
  // Dropping the top row and adding an erased one at the end keeps the cell count, and the cursor
  // stays on the bottom row.
  cells_.erase(cells_.begin(), cells_.begin() + columns_);
  cells_.resize(cells_.size() + columns_, erased());
}
