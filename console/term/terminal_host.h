// The real terminal behind the console: raw key input through the key decoder, the renderer for
// output, and the signals a Unix terminal program has to answer. Signal handlers only record;
// the host acts on what they recorded in show, keyWaiting and waitForInput. Set-up is an undo
// stack, and every way out (endProgram, restoreTerminal, SIGTERM, SIGHUP, the destructor) gives
// the terminal back as it was found.
//
// Use:
//   Screen screen;                      // 80 x 25, light grey on black, cursor at 1,1
//   TerminalHost host;
//   if (const char* error = host.start(STDIN_FILENO, STDOUT_FILENO)) {
//     std::fprintf(stderr, "menu_shell: %s\n", error);   // nothing of the terminal changed
//     return 1;
//   }
//   Console console(screen, host);
//   ... console operations; the first frame redraws the whole terminal ...
//   console.suspend(); run the child; console.resume();   // around a started program
//   console.endProgram(0);              // shows the screen, restores the terminal, exits
// For a report written after the terminal is given back: host.restoreTerminal(), then write it
// and exit. A started program should get default dispositions for SIGINT and SIGQUIT (the host
// ignores both while suspended, so the child's Ctrl-C does not end the shell).
#pragma once

#include <optional>

#include "console/model/console_host.h"
#include "console/term/cp437.h"
#include "console/term/key_decoder.h"
#include "console/term/renderer.h"
#include "console/term/terminal_caps.h"
#include "console/term/terminal_modes.h"

struct TerminalOptions {
  // keyWaiting only looks at the terminal's input queue and reads nothing, so the key that is
  // waiting is still there for the next program that reads the terminal.
  bool leaveKeysQueued = false;
};

class TerminalHost : public ConsoleHost {
 public:
  TerminalHost() = default;
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Takes over the terminal: input from inFd, output to outFd; both must be terminals.
  // Null on success; otherwise the reason, and nothing of the terminal has been changed.
  const char* start(int inFd, int outFd, TerminalOptions options = {});

  bool keyWaiting() override;
  int takeKey() override;
  void waitForInput(int timeoutMs) override;
  bool interruptPending() override;
  void discardKeys() override;

  void show(const Screen& screen) override;
  void ringBell() override;

  void suspend(const Screen& screen) override;
  void resume() override;

  [[noreturn]] void endProgram(const Screen& screen, int status) override;

  // The next frame redraws the whole terminal (Ctrl-L, read by takeKey, asks for this itself).
  void requestFullRedraw();
  // Gives the terminal back as found (plain attributes, cursor shown, modes restored, signal
  // handlers removed) without showing the screen. Safe to call more than once.
  void restoreTerminal();

 private:
  enum class Undo { kWakePipe, kSignals, kModes, kDisplay };

  class FdSink : public OutputSink {
   public:
    void write(const char* data, std::size_t size) override;
    int fd = -1;
  };

  void push(Undo step) { undo_[undoCount_++] = step; }
  void unwind();
  void installHandlers();
  void removeHandlers();
  void actOnSignals();
  void stopAndContinue();
  void takeTerminalBack();
  void reclaimForeground();
  void updateSize();
  void fillDecoder();
  void endOnHangUp();
  bool frameCanWait();

  TerminalOptions options_;
  int inFd_ = -1;
  int wakeRead_ = -1, wakeWrite_ = -1;
  bool suspended_ = false;
  bool foreground_ = false;      // the process group was the terminal's foreground at start-up
  bool expectScanCode_ = false;  // the last key taken was the 0 of an extended key
  static constexpr long kFrameHoldMs = 100;
  long heldSinceMs_ = -1;  // when a frame was first held back for waiting keys

  Undo undo_[4] = {};
  int undoCount_ = 0;

  TerminalModes modes_;
  GlyphTable glyphs_;
  std::optional<TerminalCaps> caps_;
  FdSink sink_;
  std::optional<Renderer> renderer_;
  KeyDecoder decoder_;
};
