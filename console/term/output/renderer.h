// Sends the screen model to the terminal. A front buffer remembers what the terminal shows, so a
// frame carries only the cells that changed, each change said in the fewest bytes the terminal's
// capabilities allow: erases instead of blanks, repeats of a glyph, relative cursor moves where
// shorter than an absolute one, colours changed only where they differ. The frame is built in
// one fixed buffer and goes out in one write. A full redraw (clear, then every cell that is not
// blank) happens at the first frame and whenever the terminal's contents are unknown: after a
// child program, a resize, a stop, or on request; it first puts the terminal into the state the
// frames are drawn in (whole-screen scroll region, origin and insert mode off, normal character
// set, auto-wrap on, the normal screen) and asks it to send Meta keys with an ESC prefix.
//
// Two kinds of frame: a plain one, every cell light grey on black (attribute 7), is drawn in the
// terminal's own default colours, the way a Unix terminal looks when nobody has coloured it; any
// other frame is drawn with explicit colours throughout, 7 included. A change of kind redraws.
//
// The model is drawn at the terminal's top-left; rows and columns beyond the terminal are not
// drawn, and on a larger terminal the clear leaves everything outside the model blank.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "console/model/cp437.h"
#include "console/model/screen.h"
#include "console/model/text.h"
#include "console/term/terminfo/ansi_colour.h"
#include "console/term/terminfo/terminal_caps.h"

// Where the frames go: the terminal in the program, a string in tests.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(const char* data, std::size_t size) = 0;
};

class Renderer {
 public:
  // A full frame of the menu takes about 2 KB; the buffer is flushed early if one needs more.
  static constexpr std::size_t kBufferSize = 8 * 1024;

  Renderer(const TerminalCaps& caps, const GlyphTable& glyphs, OutputSink& out);

  // The terminal's size in cells; 0 or less means unknown, taken as the model's size. A change
  // redraws everything at the next frame.
  void setTerminalSize(int columns, int rows);
  int terminalColumns() const { return columns_; }
  int terminalRows() const { return rows_; }

  // The terminal's output processing turns LF into CR LF (termios OPOST and ONLCR): a move to
  // the start of the next row is then one byte.
  void setLineFeedReturns(bool returns);

  // What the terminal's repeat (rep) is known to do, as the start-up probe shows. Until it is
  // known a glyph of a single byte is repeated only: many terminals that call themselves xterm
  // repeat nothing else (a multiplexer that repeats only ASCII), and those that repeat nothing
  // at all answer the probe so.
  enum class Repeat { kSingleByte, kNone, kAll };
  void setRepeat(Repeat repeat) { repeat_ = repeat; }

  void requestFullRedraw() { fullRedraw_ = true; }

  // Mouse reporting for the frames: when on, every take-over asks the terminal for mouse
  // reports (presses, releases and wheel steps in the SGR form, never motion), and every way
  // the frames give the terminal up (release, restoreSequence, restoreSequenceAnyState) turns
  // it off again. Takes effect at the next take-over.
  void setMouseReporting(bool on);
  bool fullRedrawPending() const { return fullRedraw_; }

  // Brings the terminal up to date with the model: nothing is sent when neither a cell nor the
  // cursor changed since the last frame. The visible cursor ends at the model's cursor.
  void render(const Screen& screen);
  // Whether the terminal already shows the model: render would send nothing.
  bool showing(const Screen& screen) const {
    return !fullRedraw_ && screen.revision() == shownRevision_ &&
           screen.cursorColumn() == shownCursorColumn_ && screen.cursorRow() == shownCursorRow_;
  }

  void ringBell();

  // Leaves the terminal as a fresh one has it for whoever uses it next: writes
  // restoreSequence(), after a line end when the model's cursor is on a row the terminal does
  // not show. The next frame redraws everything.
  void release();

  // What release() writes: plain attributes and the cursor shown; while the frames own the
  // terminal, the Meta-key mode put back as it was found; while a program has it, cursor keys
  // and keypad normal, mouse reporting and bracketed paste off and the normal screen; mouse
  // reporting off in both states where setMouseReporting turned it on. Prepared
  // ahead, so it can be written from anywhere, a signal handler included; valid until the next
  // frame or release.
  std::string_view restoreSequence() const {
    return metaSet_ ? restore_.view() : restoreUnset_.view();
  }
  // The resets of both states in one string, for a path that cannot know which holds (a crash);
  // it changes only with the terminal's size.
  std::string_view restoreSequenceAnyState() const { return restoreAny_.view(); }

  // The strings a full redraw starts with (for tests): the drawing state, and the Meta-key
  // mode saved and set (sent once per take-over).
  std::string_view drawState() const { return drawState_.view(); }
  static constexpr std::string_view kMetaSet = "\x1b[?1036s\x1b[?1036h";
  static constexpr std::string_view kMetaRestore = "\x1b[?1036r";

 private:
  using Sgr = AnsiAttr;
  static constexpr Sgr kDefaultLook{};

  static constexpr bool isBlank(std::uint8_t ch) { return ch == 0 || ch == ' '; }
  // What one cell of the terminal shows: the look it was drawn in and the model byte, a blank
  // (byte 0 shows as one too) as a space in its background alone, since a blank shows nothing
  // else. One word, so that two cells show the same exactly when their words are equal.
  struct Shown {
    std::uint64_t word;  // the look's four bytes, then the byte
    static constexpr Shown of(std::uint8_t ch, const Sgr& look) {
      if (isBlank(ch)) return glyph(' ', Sgr{-1, look.bg, false, false});
      return glyph(ch, look);
    }
    // A cell known not to be blank.
    static constexpr Shown glyph(std::uint8_t ch, const Sgr& look) {
      return {std::bit_cast<std::uint32_t>(look) | std::uint64_t{ch} << 32};
    }
    constexpr std::uint8_t ch() const { return static_cast<std::uint8_t>(word >> 32); }
    constexpr Sgr look() const { return std::bit_cast<Sgr>(static_cast<std::uint32_t>(word)); }
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  static_assert(sizeof(Shown) == 8 && std::is_trivial_v<Shown>);

  // The look of each attribute and how a blank in it shows, worked out at compile time for each
  // kind of terminal, and for plain frames.
  struct Looks;
  struct LookTable {
    const Sgr* looks;
    const Shown* blanks;
    // How the model's cell shows on the terminal.
    Shown shown(Cell cell) const {
      return isBlank(cell.ch) ? blanks[cell.attr] : Shown::glyph(cell.ch, looks[cell.attr]);
    }
  };
  static LookTable lookTable(bool plain, bool brightColors, bool colours);

  void prepareStrings();
  std::string_view mouseOff() const;
  void startFullFrame(const Screen& screen, bool plain, bool takeOver);
  static constexpr int kEveryBackground = -100;
  // Sends the row's changed cells, except those on skipBackground; the cells that need writing
  // start in columns from to to - 1 (counted from 0), though a run may reach further.
  void renderRow(const Screen& screen, int row, bool plain, int skipBackground, int from = 0,
                 int to = kScreenColumns);
  // The looks of a full frame's passes, in the order they are drawn; 0 when there are too many.
  static constexpr int kMaxLookPasses = 24;
  int lookPasses(const Screen& screen, Sgr* passes) const;
  void renderColumns(const Screen& screen);
  // Records in rowPasses_ which of the passes have a cell to write in each row, and in
  // columnGlyphPasses_ which have a glyph to write in each column.
  void markPassRows(const Screen& screen, const Sgr* passes, int count);
  // Whether the row holds no cell of the pass under way: the pass writes nothing there.
  bool rowOutsidePass(int row) const;
  // Whether a cell waits for another pass: one on skipBackground, or of another look than the
  // pass's (a blank: of another background).
  bool skipped(const Shown& cell, int skipBackground) const;
  void setLook(const Sgr& want);
  void setBlankLook(const Sgr& want);
  void moveTo(int row, int column);
  int bytesToWriteOver(int row, int column) const;
  void writeOver(int row, int column);
  void appendCsi(int n, char final, bool omitOne = false);
  void appendCup(int row, int column);
  bool canErase(const Sgr& look) const;
  void writeRun(std::uint8_t ch, int count);
  // The look for a glyph: a blank needs only its background.
  void setLookOf(std::uint8_t ch, const Sgr& look);
  // Draws the bottom-right cell of a terminal that scrolls when it is written there, and the
  // cell before it, without scrolling.
  void drawLastCell(int row, int column, const Cell* cells, const Sgr* looks);
  // Which model bytes go out in the line-drawing set, and as which byte: the lines, corners and
  // tees whose glyph is a stand-in, where the entry has the set. Worked out at each full redraw,
  // since the glyphs may change between them.
  void prepareLineDrawing();
  // The line-drawing set on or off, as the next byte needs.
  void lineDrawingSet(bool on);
  void hideCursor();
  void append(std::string_view s);
  void flush();

  const TerminalCaps& caps_;
  const GlyphTable& glyphs_;
  OutputSink& out_;

  // Which capabilities are the ANSI forms the renderer can write itself, without tparm.
  bool ansiCup_ = false, ansiCuf_ = false, ansiCub_ = false, ansiCuu_ = false, ansiCud_ = false;
  bool ansiHpa_ = false, ansiVpa_ = false, ansiEch_ = false, ansiRep_ = false;
  bool backspace_ = false, colours_ = false, lineFeed_ = false, lineFeedReturns_ = false;
  Repeat repeat_ = Repeat::kSingleByte;
  bool lineDrawing_ = false;  // the entry has the set: smacs, rmacs and acsc
  bool sgr0EndsSet_ = false;  // the entry's sgr0 holds its rmacs
  char lineByte_[256] = {};   // the set's byte for each model byte, 0: its glyph instead
  enum class SetState { kOff, kOn, kUnknown } set_ = SetState::kOff;

  int columns_ = kScreenColumns, rows_ = kScreenRows;
  bool fullRedraw_ = true;
  bool metaSet_ = false;         // the Meta-key mode was saved and set, and must be put back
  bool mouseReporting_ = false;  // take-overs turn mouse reporting on
  bool plainShown_ = false;
  const Sgr* passLook_ = nullptr;  // the look of the full frame's pass under way
  std::uint32_t passBit_ = 0;      // its bit in rowPasses_
  // For each row, a bit for each pass of the full frame that has a cell there.
  static_assert(kMaxLookPasses <= 32);
  std::uint32_t rowPasses_[kScreenRows] = {};
  // For each column, a bit for each pass that has a glyph to write there.
  std::uint32_t columnGlyphPasses_[kScreenColumns] = {};
  bool clearedInColour_ = false;  // the last clear filled a background colour

  Shown front_[kScreenRows][kScreenColumns];
  LookTable looks_;  // the look of each attribute on this terminal
  // The model as the last frame showed it, compared and copied as bytes: each cell's two
  // bytes as one word, which needs no setting up before the first frame copies the model in.
  static_assert(sizeof(Cell) == 2 && std::is_trivially_copyable_v<Cell>);
  std::uint16_t shownCells_[kScreenRows][kScreenColumns];
  std::uint32_t shownRevision_ = 0;
  int shownCursorColumn_ = 0, shownCursorRow_ = 0;

  // What the terminal is known to be in; unknown after a full redraw is requested.
  bool cursorKnown_ = false;
  int cursorRow_ = 0, cursorColumn_ = 0;  // 0-based
  bool sgrKnown_ = false;                 // sgr_ is what the terminal has
  Sgr sgr_ = kDefaultLook;
  bool cursorHidden_ = false;

  Text<160> drawState_;
  Text<160> restore_, restoreUnset_, restoreAny_;

  char buffer_[kBufferSize];
  std::size_t used_ = 0;
};
