// A small terminal emulator: what a stream of output bytes puts on a terminal's screen, for the
// renderer tests (which replay frames on it and compare it with the model) and the benchmarks
// (which watch the shell's screen through it).
//
// It understands what the renderer may send: cursor moves (cup, cuu, cud, cuf, cub, hpa, vpa,
// CR, LF, BS, ri), the clear, erases (el, ech), insert (ich), repeat (rep), the scroll region
// of the whole screen, the SGR colours of 8 and 16 colours with bold and blink, the cursor's
// visibility, the Meta-key mode, the keypad modes and the VT100 line-drawing set, and UTF-8 or
// one byte a cell. Anything else is recorded as an error, and so are a write or a move outside
// the terminal, a reliance on automatic wrapping and a line feed that would scroll. A few
// sequences that terminals know and the renderer never sends (HVP, the other erases, the
// default and 256-colour SGR) are recorded and still applied, so that a picture of another
// program's output stays right.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What one cell shows besides its glyph; -1 is the terminal's default colour.
struct Look {
  int fg = -1, bg = -1;
  bool bold = false, blink = false;
  friend bool operator==(const Look&, const Look&) = default;
};

// How a PC attribute must show: in the terminal's own colours on a plain screen (plain), the
// bright foregrounds as bold below 16 colours, nothing at all on a terminal without colours.
Look expectedLook(std::uint8_t attr, int colors, bool plain);

struct TermCell {
  char32_t ch = ' ';
  Look look;
  friend bool operator==(const TermCell&, const TermCell&) = default;
};

// What the VT100 line-drawing set shows for a byte; 0 for a byte it has no line for.
char32_t lineDrawingGlyph(char b);

class TerminalEmulator {
 public:
  // What the terminal's repeat (rep) repeats: every glyph, only one of a single byte (after any
  // other it does nothing), or nothing at all.
  enum class Repeats { kAll, kSingleByte, kNone };

  struct Traits {
    bool bce = false;              // erases fill with the current background
    bool lineFeedReturns = false;  // LF also returns to column 1 (the pseudo-terminal's ONLCR)
    // A glyph in the last column wraps at once, and scrolls when it is the bottom-right cell;
    // otherwise the wrap waits for the next glyph.
    bool lastCellScrolls = false;
    Repeats repeats = Repeats::kAll;
    bool eightBit = false;  // each byte shows in a cell of its own
    char32_t blank = U'#';  // what a cell shows before anything is written to it
  };

  TerminalEmulator(int columns, int rows);
  TerminalEmulator(int columns, int rows, Traits traits);

  // Bytes of whole frames: the last of them must not end inside a sequence or a glyph.
  void feed(std::string_view bytes);
  // A piece of a stream, as a read from a pseudo-terminal gives it: a sequence or a glyph may go
  // on in the next piece.
  void feedPart(std::string_view bytes);

  const TermCell& at(int row, int column) const { return cells_[row * columns_ + column]; }
  // Row `row` from `column`, `length` cells of it (or to the end of the row), as UTF-8.
  std::string text(int row, int column = 0, int length = -1) const;
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  bool metaMode() const { return meta_; }
  bool lineDrawing() const { return lineDrawing_; }

  std::vector<std::string> errors;
  int row = 0, column = 0;  // the cursor, 0-based
  bool cursorVisible = true;
  int bells = 0;

 private:
  enum class State { kText, kEscape, kCharset, kOtherCharset, kCsi };

  void byte(unsigned char b);
  void textByte(unsigned char b);
  void escape(unsigned char b);
  void csiByte(unsigned char b);
  void csi(char final);
  void privateSequence(char final);
  void sgr();
  void error(std::string e) { errors.push_back(std::move(e)); }
  // A sequence that a terminal knows and the renderer never sends: applied, and recorded.
  void unexpected(char final) { error(std::string("unexpected sequence ") + final); }
  TermCell erased() const;
  void erase(int from, int to);
  void moveTo(int r, int c);
  void put(char32_t c);
  void nextRow();

  int columns_, rows_;
  Traits traits_;
  std::vector<TermCell> cells_;
  State state_ = State::kText;
  // The sequence being read: its parameters (the first 0 until a digit), whether any digit
  // came, its '?' and whether it holds bytes that no sequence here has.
  std::vector<int> params_;
  bool any_ = false, private_ = false, strange_ = false;
  int csiBytes_ = 0;
  // The glyph being read: its bits so far and the bytes still to come.
  char32_t glyph_ = 0;
  int glyphLeft_ = 0;
  Look look_;
  bool lineDrawing_ = false;
  char32_t last_ = ' ';
  bool lastMultiByte_ = false;
  bool pendingWrap_ = false;
  bool meta_ = false, saved_ = false;
};
