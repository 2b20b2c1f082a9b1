// What the console needs from the machine it runs on: a keyboard that delivers readKey results,
// a display that shows the screen model, a bell, the interrupt key, and the end of the program
// as a state that the layers above look at and hand up to main, which alone ends the process.
// The real terminal implements it; tests hand in a fake.
#pragma once

#include <string_view>

class Screen;

// How the program is to end: with an exit status, or by a signal (raised again once the
// terminal has been given back, so whoever waits for the program sees the true cause).
struct ProgramEnd {
  int status = 0;
  int signal = 0;  // non-zero: the program ends by this signal
  bool operator==(const ProgramEnd&) const = default;
};

// The exit status after the interrupt key (Ctrl-C) ended the program.
inline constexpr int kInterruptStatus = 255;

class ConsoleHost {
 public:
  virtual ~ConsoleHost() = default;

  // True when a readKey result, or the interrupt key, is waiting. Never blocks.
  virtual bool keyWaiting() = 0;
  // The next readKey result (0 to 255) if one is ready, else -1. Never blocks.
  virtual int takeKey() = 0;
  // When the key of the result takeKey gave last was pressed, in milliseconds of a clock that
  // only goes forward. A host that cannot tell says 0 for every key.
  virtual long keyTimeMs() { return 0; }
  // Sleeps until input may be waiting, a signal arrives, or timeoutMs pass (-1: no timeout).
  virtual void waitForInput(int timeoutMs) = 0;
  // As waitForInput, and also until the wall clock's second turns or the system clock is set.
  // A host without a timer of its own waits fallbackMs (the time to the next second) instead.
  virtual void waitForInputOrSecond(int fallbackMs) { waitForInput(fallbackMs); }
  // The interrupt key was pressed and not yet acted on.
  virtual bool interruptPending() = 0;
  // Throws away every key waiting, the interrupt included.
  virtual void discardKeys() = 0;

  // Brings the display up to date with the model; cheap when nothing changed. Does nothing
  // once an end is pending.
  virtual void show(const Screen& screen) = 0;
  virtual void ringBell() = 0;

  // Hands the terminal to another program (modes as found, cursor shown) and takes it back.
  virtual void suspend(const Screen& screen) = 0;
  virtual void resume() = 0;
  // Right after resume, before anything is drawn: writes the line on a fresh line below what
  // the program left on the terminal and waits for a key pressed from then on, which it takes;
  // keys typed earlier stay queued, in order. The interrupt key and an end end the wait as they
  // end the program. A host that shows nothing of its own does not wait.
  virtual void pauseForKey(std::string_view /*line*/) {}

  // Asks for the end with an exit status. The first end asked for, or the signal's that came
  // first, holds.
  virtual void requestEnd(int status) = 0;
  // True once an end is pending: the layers above stop what they do and return.
  virtual bool endPending() = 0;
  // The end that is pending (an exit status of 0 when none is).
  virtual ProgramEnd pendingEnd() = 0;
};
