// The real terminal behind the console: raw key input through the key decoder, the renderer for
// output, the hand-over to started programs and the wait for them, and every signal the
// programs answer. It owns the signal dispositions through its SignalRecord: handlers only
// record (and wake the loop through a self-pipe); what they recorded is acted on here, in show,
// keyWaiting, waitForInput and the pause, and in the writes (TerminalOutput) and the wait for a
// program (JobHandover). Nothing here ends the process on its own: an end (a signal whose
// default action ends a process, a hang-up of the terminal, or one asked for) becomes a pending
// end, which main hands to finish(). Set-up is an undo stack, and every way out gives the
// terminal back as it was found; the crash signals do it with async-signal-safe calls only,
// from bytes and modes prepared at start.
//
// Use:
//   Screen screen;                      // 80 x 25, light grey on black, cursor at 1,1
//   TerminalHost host;
//   TerminalOptions options{.term = std::getenv("TERM"),  // the environment, read in main
//                           .glyphs = GlyphTable::forEnvironmentLocale(),
//                           .menuMouse = std::getenv("MENU_MOUSE"),
//                           .terminfoPlaces = TerminfoPlaces::fromEnvironment()};
//   if (const HostError error = host.start(STDIN_FILENO, STDOUT_FILENO, options)) {
//     std::fprintf(stderr, "menu_shell: %s\n", error.reason);  // nothing of the terminal changed
//     return 1;
//   }
//   Console console(screen, host);
//   ... console operations, stopping once console.ending() ...
//   PosixProgramStarter starter(host);  // starts a program, then host.waitForJob(pid)
//   console.suspend(); starter.runProgram(...); console.resume();   // around a started program
//   return host.finish(console.endProgram(0));            // in main only
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "console/model/console_host.h"
#include "console/model/cp437.h"
#include "console/model/host_result.h"
#include "console/model/job_watch.h"
#include "console/term/host/job_handover.h"
#include "console/term/host/second_timer.h"
#include "console/term/host/signal_record.h"
#include "console/term/host/start_guard.h"
#include "console/term/host/terminal_modes.h"
#include "console/term/host/terminal_output.h"
#include "console/term/input/key_decoder.h"
#include "console/term/output/renderer.h"
#include "console/term/terminfo/terminal_caps.h"
#include "console/term/terminfo/terminfo_path.h"

// What the caller decides about the terminal; the host reads no environment of its own.
struct TerminalOptions {
  // keyWaiting only looks at the terminal's input queue and reads nothing, so the key that is
  // waiting is still there for the next program that reads the terminal.
  bool leaveKeysQueued = false;
  // The terminal type whose terminfo entry gives the sequences and the keys (the value of
  // TERM); null or empty: the plain ANSI sequences and the built-in keys only.
  const char* term = nullptr;
  // How screen bytes are written, as the caller's locale calls for: a table that lasts as long
  // as the host (the constant ones of GlyphTable, or the one forEnvironmentLocale gives).
  std::reference_wrapper<const GlyphTable> glyphs = GlyphTable::ascii();
  // How long a lone ESC waits for a byte that would make it Alt or the start of a key's
  // sequence: short where Esc is a key people press and wait for, longer where it means
  // nothing alone, so that a key whose bytes a slow link holds apart is not lost.
  int loneEscapeWaitMs = KeyDecoder::kDefaultDelayMs;
  // The locale is C or POSIX, which says nothing of the terminal: where the start-up probe
  // shows that the terminal decodes UTF-8, the glyphs are drawn in UTF-8.
  bool utf8WhereTheTerminalDecodesIt = false;
  // The value of MENU_MOUSE: "0" turns mouse reports off (see mouseReportingWanted); null: unset.
  const char* menuMouse = nullptr;
  // Where the terminal's terminfo entry is looked for: the environment's places (TERMINFO, HOME,
  // TERMINFO_DIRS) before the system's; by default the system's only.
  TerminfoPlaces terminfoPlaces = {};
};

// The hang-up rule: the terminal is gone when poll reports a hang-up, an error or a closed
// descriptor (in any combination, with input or without), or when it reported input that a read
// then found to be the end of file.
bool terminalHungUp(short pollEvents, bool readGaveEndOfFile);

class TerminalHost : public ConsoleHost, public JobWatch {
 public:
  static constexpr int kDefaultGraceMs = 3000;

  // graceMs: how long a program that was passed an end signal may take to end before its
  // process group is killed.
  explicit TerminalHost(int graceMs = kDefaultGraceMs)
      : handover_(startGuard_, jobTerminal_, signals_, graceMs) {}
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Takes over the terminal: input from inFd, output to outFd; both must be terminals. On a
  // failure (its reason is always set) nothing of the terminal has been changed.
  HostError start(int inFd, int outFd, const TerminalOptions& options = {});
  // Whether the terminal's foreground was the shell's process group at start-up: only then is
  // the terminal the shell's to hand to its programs.
  bool ownsTerminal() const { return handover_.ownsTerminal(); }

  bool keyWaiting() override;
  int takeKey() override;
  long keyTimeMs() override { return decoder_.keyTimeMs(); }
  void waitForInput(int timeoutMs) override;
  // The timer is armed for the next whole second here only: a menu without a clock line has
  // nothing but keys and signals to wake for.
  void waitForInputOrSecond(int fallbackMs) override;
  bool interruptPending() override;
  void discardKeys() override;

  void show(const Screen& screen) override;
  void ringBell() override;

  // The hand-over: from the moment suspend begins until resume has raw mode back, a keyboard
  // signal is the program's and never ends or stops this process.
  void suspend(const Screen& screen) override;
  void resume() override;
  int readyToStart() override;
  ProgramEnd waitForJob(pid_t pid) override;
  // Writes the line after the program's output and waits for a key pressed after it (keys
  // typed earlier are kept for the menu, ahead of the terminal's queue). Ctrl-C ends the pause
  // as it ends the menu: "^C" under the line, status 255.
  void pauseForKey(std::string_view line) override;

  void requestEnd(int status) override;
  bool endPending() override;
  ProgramEnd pendingEnd() override;

  // For main: gives the terminal back, then ends the process by the end's signal if it has one
  // (with that signal's default action); otherwise gives the exit status to return.
  int finish(ProgramEnd end);

  // The next frame redraws the whole terminal (Ctrl-L, read by takeKey, asks for this itself).
  void requestFullRedraw();
  // Clicks for the program: where the terminal can report the mouse and the options' MENU_MOUSE
  // is not 0, the frames ask for mouse reports from the next take-over on (never while a program
  // started has the terminal, while stopped, or after the end), and the key decoder turns a report
  // into the key the map gives for it. Null, or a terminal without a mouse: reports are dropped.
  void usePointer(const PointerMap* map);
  // Gives the terminal back as found (plain attributes, cursor shown, modes restored, signal
  // handlers removed) without showing the screen. Safe to call more than once.
  void restoreTerminal();

 private:
  enum class Undo { kWakePipe, kSecondTimer, kSignals, kModes, kDisplay };
  static constexpr int kUndoSteps = 5;

  void push(Undo step) { undo_[undoCount_++] = step; }
  void unwind();
  void prepareCrashPath();
  void actOnSignals();
  void noteEndSignal();
  void endBy(int sig);
  void stopIfSomethingCanContinue();
  void dropQueuedReports();
  void takeTerminalBack();
  void takeForegroundBack();
  void restoreModes();
  void updateSize();
  void fillDecoder();
  void writePauseLine(std::string_view line);
  void holdTypedAhead();
  bool frameCanWait();
  void showHeldFrame();
  // Looks at the terminal without reading: true when input waits. A hang-up makes it false and
  // the end pending.
  bool inputWaiting();
  void hangUp();
  // Waits for a key, a signal or timerFd (-1: none) for timeoutMs (-1: no timeout), once no key
  // is already there and no end is pending.
  void wait(int timeoutMs, int timerFd);
  // Polls the terminal, the self-pipe and timerFd (-1: none) for timeoutMs (-1: no timeout), and
  // notes what woke it: a signal's byte, the timer's expiry, a hang-up.
  void pollTerminal(int timeoutMs, int timerFd = -1);
  // A frame: the first is preceded by the probe and a short wait for its answer.
  void render(const Screen& screen);
  void probe();
  // Uses what an answer the decoder has taken says; true when one was taken.
  bool takeProbeAnswer();

  // The caller's options. Their glyphs are the renderer's first; it draws in UTF-8 once the probe
  // shows that the terminal decodes it, where the options ask for that.
  TerminalOptions options_;
  int inFd_ = -1;
  // A frame held back for keys that will replace it goes out after this long all the same.
  static constexpr long kFrameHoldMs = 100;
  long heldSinceMs_ = -1;               // when a frame was first held back for waiting keys
  const Screen* heldScreen_ = nullptr;  // the screen of that frame
  // The probe: wanted (the terminal can answer and its input is this process's), sent, answered.
  bool probeWanted_ = false, probeSent_ = false, probeAnswered_ = false;
  bool ending_ = false;
  ProgramEnd end_;

  Undo undo_[kUndoSteps] = {};
  int undoCount_ = 0;

  SignalRecord signals_;
  TerminalModes modes_;
  std::optional<TerminalCaps> caps_;
  TerminalOutput output_{signals_};
  std::optional<Renderer> renderer_;
  // Three buffers that are written only as far as they are used lie together, so that a session
  // that seldom fills them never touches most of their pages: the frames (the menu's fill 1.7
  // to 4.2 KB of the 6 KB, by terminal); the keys typed while a program ran, taken from the
  // terminal's queue for a pause and given to the decoder before anything read later (the
  // terminal's queue holds no more); and the decoder, whose tables come first.
  FrameBuffer frame_{output_};
  static constexpr std::size_t kHeldBytes = 4096;
  unsigned char held_[kHeldBytes];  // only the bytes from heldHead_ to heldEnd_ are ever read
  KeyDecoder decoder_;
  std::size_t heldHead_ = 0, heldEnd_ = 0;
  // The key that answers a pause, with the short wait of a lone Esc: made at the first pause
  // (one allocation for the session, before its key loop), so that a session without one never
  // touches its pages.
  std::unique_ptr<KeyDecoder> pauseKey_;
  TimerfdWallTimer wallTimer_;
  SecondTimer second_{wallTimer_};
  StartGuard startGuard_;
  TtyJobTerminal jobTerminal_{modes_};
  JobHandover handover_;
};
