// Sends the screen model to the terminal. A record of the model's cells as the last frame drew
// them tells what the terminal shows, so a frame carries only the cells that changed, each
// change said in the fewest bytes the terminal's capabilities allow: erases instead of blanks,
// repeats of a glyph, relative cursor moves where shorter than an absolute one, colours changed
// only where they differ. The frame is built in one fixed buffer and goes out in one write. A full
// redraw (clear, then every cell that is not blank) happens at the first frame and whenever the
// terminal's contents are unknown: after a child program, a resize, a stop, or on request; it first
// puts the terminal into the state the frames are drawn in (whole-screen scroll region, origin and
// insert mode off, normal character set, auto-wrap on, the normal screen) and asks it to send Meta
// keys with an ESC prefix.
//
// Two kinds of frame: a plain one, every cell light grey on black (attribute 7), is drawn in the
// terminal's own default colours, the way a Unix terminal looks when nobody has coloured it; any
// other frame is drawn with explicit colours throughout, 7 included. A change of kind redraws.
//
// The model is drawn at the terminal's top-left; rows and columns beyond the terminal are not
// drawn, and on a larger terminal the clear leaves everything outside the model blank.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "console/model/cp437.h"
#include "console/model/screen.h"
#include "console/term/output/attribute_looks.h"
#include "console/term/output/cursor_moves.h"
#include "console/term/output/frame_buffer.h"
#include "console/term/output/terminal_resets.h"
#include "console/term/terminfo/ansi_colour.h"
#include "console/term/terminfo/terminal_caps.h"

class Renderer {
 public:
  // Frames are built in frame, which goes out to its sink; it must outlast the renderer.
  Renderer(const TerminalCaps& caps, const GlyphTable& glyphs, FrameBuffer& frame);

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
  // Frames are drawn with these glyphs from the next one on, which redraws everything. The table
  // must outlast the renderer, as the one it was made with does.
  void useGlyphs(const GlyphTable& glyphs);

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
    return metaSet_ ? resets_.restoreOwned.view() : resets_.restoreUnowned.view();
  }
  // The resets of both states in one string, for a path that cannot know which holds (a crash);
  // it changes only with setMouseReporting.
  std::string_view restoreSequenceAnyState() const { return resets_.restoreAnyState.view(); }

  // The strings a full redraw starts with (for tests): the drawing state, and the Meta-key
  // mode saved and set (sent once per take-over).
  std::string_view drawState() const { return resets_.drawState.view(); }

 private:
  // How many of the model's glyphs and blanks have each attribute.
  struct AttributeCensus {
    std::uint16_t glyphs[256] = {};
    std::uint16_t blanks[256] = {};
    AttributeCensus() = default;
    explicit AttributeCensus(const Screen& screen);
  };
  void startFullFrame(const AttributeCensus& census, bool plain, bool takeOver);
  // The skipBackground of a row written whatever its cells' backgrounds: no colour number is
  // this low (the default is -1).
  static constexpr int kNoBackgroundSkipped = -100;
  // Sends the row's changed cells, except those on skipBackground; the cells that need writing
  // start in columns from to to - 1 (counted from 0), though a run may reach further. Given the
  // row's record (before: shownCells_'s row, which each write brings up to date), the cells the
  // model has as recorded are passed over without a look: the terminal shows them so already.
  void renderRow(const Screen& screen, int row, int skipBackground, int from = 0,
                 int to = kScreenColumns, const std::uint16_t* before = nullptr);
  // The looks of a full frame's passes, in the order they are drawn; 0 when there are too many.
  static constexpr int kMaxLookPasses = 24;
  int lookPasses(const AttributeCensus& census, AnsiLook* passes) const;
  void renderColumns(const Screen& screen);
  // The passes of a full frame, one look after another: index is the look's in the passes.
  void startPass(const AnsiLook& look, int index);
  // Records for each row which of the passes have a blank to write there and how many glyphs
  // each has, and in columnLinePasses_ which may have a vertical line to write in each column.
  // Called right after the clear, before anything else is written.
  void markPassRows(const Screen& screen, const AttributeCensus& census, const AnsiLook* passes,
                    int count);
  // Whether the row holds no cell of the pass under way left to write: the pass writes nothing
  // there.
  bool rowOutsidePass(int row) const;
  // Whether a cell waits for another pass: one on skipBackground, or of another look than the
  // pass's (a blank: of another background).
  bool skipped(const ShownCell& cell, int skipBackground) const {
    if (!inPass_) return cell.bg == skipBackground;
    if (cell.ch == ' ') return cell.bg != passLook_.bg;
    return !cell.sameLook(passLook_);
  }
  // What the terminal shows in a cell: the last clear, or the model's cell recorded there, in the
  // looks of the frame.
  ShownCell shownAt(int row, int column) const {
    if (cleared_[row][column]) return clearCell_;
    return frameLooks_.shown(std::bit_cast<Cell>(shownCells_[row][column]));
  }
  // Records that the terminal shows the model's cells from to to - 1 of the row.
  void recordShown(int row, int from, int to, const Cell* cells) {
    for (int column = from; column < to; ++column) {
      shownCells_[row][column] = std::bit_cast<std::uint16_t>(cells[column]);
      cleared_[row][column] = false;
    }
  }
  void setLook(const AnsiLook& want);
  void setBlankLook(const AnsiLook& want);
  // Moves the cursor the cheapest way, writing the cells on the way over again where that is
  // cheaper still.
  void moveTo(int row, int column);
  // The bytes that write the cells from the cursor to column - 1 of its row again; kTooDear or
  // more where one of them does not show what the current look would write.
  int bytesToWriteOver(int row, int column) const;
  void writeOver(int row, int column);
  bool canErase(const AnsiLook& look) const;
  void writeRun(std::uint8_t ch, int count);
  // The look for a glyph: a blank needs only its background.
  void setLookOf(std::uint8_t ch, const AnsiLook& look);
  // Draws the bottom-right cell of a terminal that scrolls when it is written there, and the
  // cell before it, without scrolling.
  void drawLastCell(int row, int column, const Cell* cells, const AnsiLook* looks);
  // Which model bytes go out in the line-drawing set, and as which byte: the lines, corners and
  // tees whose glyph is a stand-in, where the entry has the set. Worked out for each glyph
  // table, when the renderer is made and when it is given another.
  void prepareLineDrawing();
  // The line-drawing set on or off, as the next byte needs.
  void lineDrawingSet(bool on);
  void hideCursor();

  const TerminalCaps& caps_;
  const GlyphTable* glyphs_;
  FrameBuffer& out_;
  CursorMoves moves_;

  // Which capabilities are the ANSI forms the renderer can write itself, without tparm.
  bool ansiEch_ = false, ansiRep_ = false;
  bool colours_ = false;
  Repeat repeat_ = Repeat::kSingleByte;
  bool lineDrawing_ = false;  // the entry has the set
  bool sgr0EndsSet_ = false;  // the entry's sgr0 switches it off too
  char lineByte_[256] = {};   // the set's byte for each model byte, 0: its glyph instead
  enum class SetState { kOff, kOn, kUnknown } set_ = SetState::kOff;

  int columns_ = kScreenColumns, rows_ = kScreenRows;
  bool fullRedraw_ = true;
  bool metaSet_ = false;         // the Meta-key mode was saved and set, and must be put back
  bool mouseReporting_ = false;  // take-overs turn mouse reporting on
  TerminalResets resets_;
  bool plainShown_ = false;
  bool inPass_ = false;        // a pass of the full frame is under way
  ShownCell passLook_{};       // the pass's look, as a glyph of byte 0 shows it
  int passIndex_ = 0;          // its index in the passes
  std::uint32_t passBit_ = 0;  // and its bit in the masks of passes
  // For each row, a bit for each pass of the full frame that has a blank to write there, and
  // the number of glyphs each pass has to write there, less those its vertical lines wrote (a
  // row whose glyphs of the pass all were in lines needs no pass along it).
  static_assert(kMaxLookPasses <= 32);
  std::uint32_t rowBlankPasses_[kScreenRows] = {};
  std::uint8_t rowGlyphsLeft_[kScreenRows][kMaxLookPasses] = {};
  // For each column, a bit for each pass that may have a vertical line there.
  std::uint32_t columnLinePasses_[kScreenColumns] = {};

  AttributeLooks looks_;       // the look of each attribute on this terminal
  AttributeLooks frameLooks_;  // the looks of the frame under way or the last one: looks_ or plain
  // What the terminal shows, as model cells drawn in the frame's looks. A cell that cleared_
  // marks still shows the clear that began a full frame, which the frame has not written over
  // yet; every other cell shows the model's cell recorded here. After a frame, every cell holds
  // the model's cell as the frame showed it. The cells are compared and copied as bytes: each
  // cell's two bytes as one word, which needs no setting up before the first frame, since the clear
  // comes first.
  static_assert(sizeof(Cell) == 2 && std::is_trivially_copyable_v<Cell>);
  std::uint16_t shownCells_[kScreenRows][kScreenColumns];
  std::bitset<kScreenColumns> cleared_[kScreenRows];  // the cells that still show the clear
  ShownCell clearCell_{};  // what a cleared cell shows: the clear's background, -1 for the default
  std::uint32_t shownRevision_ = 0;
  int shownCursorColumn_ = 0, shownCursorRow_ = 0;

  // What the terminal is known to be in; unknown after a full redraw is requested.
  bool cursorKnown_ = false;
  int cursorRow_ = 0, cursorColumn_ = 0;  // 0-based
  bool lookKnown_ = false;                // look_ is the terminal's
  AnsiLook look_ = kDefaultLook;
  bool cursorHidden_ = false;
};
