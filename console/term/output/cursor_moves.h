// The cursor's moves and what each costs: every way the terminal's capabilities give to move
// the cursor from one cell to another, with its length in bytes, and the cheapest of them. The
// ANSI forms of the entry's moves (cup, cuf, cub, cuu, cud, hpa, vpa) are written here without
// tparm; an absolute move in another form goes through tparm, and the others are left unused.
#pragma once

#include "console/term/output/frame_buffer.h"
#include "console/term/terminfo/terminal_caps.h"

// A cell of the terminal, counted from 0.
struct CursorPosition {
  int row = 0, column = 0;
  friend bool operator==(const CursorPosition&, const CursorPosition&) = default;
};

// A cost above that of any move: the terminal has no way to make it (nor to write the cells on
// the way over again, where the renderer weighs that).
inline constexpr int kTooDear = 1000;

// One move, as the cost model chose it.
struct CursorMove {
  enum class Vertical { kNone, kUp, kReverseIndex, kDown, kVpa, kLineFeed };
  enum class Horizontal { kNone, kCr, kCrRight, kRight, kLeft, kBackspace, kHpa };
  CursorPosition from, to;
  bool absolute = true;  // cup; else the vertical part, then the horizontal one
  Vertical vertical = Vertical::kNone;
  Horizontal horizontal = Horizontal::kNone;
  int bytes = 0;  // as the terminal receives them: a line feed counts the CR it comes with
};

class CursorMoves {
 public:
  explicit CursorMoves(const TerminalCaps& caps);

  // The terminal's output processing turns LF into CR LF (termios OPOST and ONLCR): the move
  // to the start of the next row is then the LF alone.
  void setLineFeedReturns(bool returns) { lineFeedReturns_ = returns; }

  // The absolute move, the only one from a position not known.
  CursorMove absolute(CursorPosition to) const;
  // The cheapest move between two cells the terminal shows (so a line feed to the next row
  // never scrolls: the scroll region is the whole screen).
  CursorMove cheapest(CursorPosition from, CursorPosition to) const;
  // Appends the move's bytes.
  void write(const CursorMove& move, FrameBuffer& out) const;

  // Whether a move right costs less than an absolute move: the entry has cuf or hpa.
  bool hasShortMovesRight() const { return ansiCuf_ || ansiHpa_; }
  // Whether one row up and one column back are short moves: cuu or ri, and a backspace.
  bool hasShortStepsUpAndBack() const { return backspace_ && (ansiCuu_ || caps_.has(Cap::kRi)); }

 private:
  const TerminalCaps& caps_;
  // Which capabilities are the ANSI forms, written here without tparm.
  bool ansiCup_ = false, ansiCuf_ = false, ansiCub_ = false, ansiCuu_ = false, ansiCud_ = false;
  bool ansiHpa_ = false, ansiVpa_ = false;
  bool backspace_ = false;  // cub1 is BS
  bool lineFeed_ = false;   // cud1 is LF and cr is CR
  bool lineFeedReturns_ = false;
};
