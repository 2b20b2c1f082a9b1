// Sends the screen model to the terminal. A front buffer remembers what the terminal shows, so a
// frame carries only the cells that changed, with cursor moves and attribute changes kept to a
// minimum; the frame is built in one fixed buffer and goes out in one write. A full redraw
// (clear, then every cell) happens at the first frame and whenever the terminal's contents are
// unknown: after a child program, a resize, a stop, or on request.
//
// The model is drawn at the terminal's top-left; rows and columns beyond the terminal are not
// drawn, and on a larger terminal the clear leaves everything outside the model blank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/model/screen.h"
#include "console/term/ansi_colour.h"
#include "console/term/cp437.h"
#include "console/term/terminal_caps.h"

// Where the frames go: the terminal in the program, a string in tests.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(const char* data, std::size_t size) = 0;
};

class Renderer {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  Renderer(const TerminalCaps& caps, const GlyphTable& glyphs, OutputSink& out)
      : caps_(caps), glyphs_(glyphs), out_(out) {
    prepareRestore();
  }

  // The terminal's size in cells; 0 or less means unknown, taken as the model's size. A change
  // redraws everything at the next frame.
  void setTerminalSize(int columns, int rows);
  int terminalColumns() const { return columns_; }
  int terminalRows() const { return rows_; }

  void requestFullRedraw() { fullRedraw_ = true; }
  bool fullRedrawPending() const { return fullRedraw_; }

  // Brings the terminal up to date with the model: nothing is sent when neither a cell nor the
  // cursor changed since the last frame. The visible cursor ends at the model's cursor.
  void render(const Screen& screen);

  void ringBell();

  // Leaves the terminal in plain attributes with the cursor shown, for whoever uses it next;
  // the next frame redraws everything.
  void release();
  // Exactly the bytes release() writes, prepared when the renderer is made, so that a path that
  // may only make async-signal-safe calls can write them as they stand.
  std::string_view restoreSequence() const { return {restore_, restoreSize_}; }

 private:
  using Sgr = AnsiAttr;

  Sgr sgrFor(std::uint8_t attr) const;
  void setAttr(std::uint8_t attr);
  void moveTo(int row, int column);
  void hideCursor();
  void append(std::string_view s);
  void flush();
  void prepareRestore();

  const TerminalCaps& caps_;
  const GlyphTable& glyphs_;
  OutputSink& out_;

  int columns_ = kScreenColumns, rows_ = kScreenRows;
  bool fullRedraw_ = true;

  Cell front_[kScreenRows][kScreenColumns];
  std::uint32_t shownRevision_ = 0;
  int shownCursorColumn_ = 0, shownCursorRow_ = 0;

  // What the terminal is known to be in; unknown after a full redraw is requested.
  bool cursorKnown_ = false;
  int cursorRow_ = 0, cursorColumn_ = 0;  // 0-based
  bool sgrKnown_ = false;                 // sgr_ is what the terminal has
  Sgr sgr_;
  bool attrKnown_ = false;  // attr_ is the model attribute sgr_ was set for
  std::uint8_t attr_ = 0;
  bool cursorHidden_ = false;

  char restore_[128] = {};
  std::size_t restoreSize_ = 0;

  char buffer_[kBufferSize];
  std::size_t used_ = 0;
};
