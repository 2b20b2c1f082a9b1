// The text console that both programs draw on: the screen model's operations plus key input,
// with the interrupt key acted on at the next key read, text output or program end. Nothing
// here ends the process: the interrupt key, a signal or a normal end make an end pending, the
// key calls return at once from then on, and the caller hands the end up to main.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/model/console_host.h"
#include "console/model/screen.h"

class Console {
 public:
  Console(Screen& screen, ConsoleHost& host) : screen_(screen), host_(host) {}

  void setWindow(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2) {
    screen_.setWindow(x1, y1, x2, y2);
  }
  void clearWindow() { screen_.clearWindow(); }
  void moveCursor(std::uint8_t x, std::uint8_t y) { screen_.moveCursor(x, y); }
  void setForeground(std::uint8_t k) { screen_.setForeground(k); }
  void setBackground(std::uint8_t k) { screen_.setBackground(k); }
  // Text output; nothing is written once an end is pending.
  void writeText(std::string_view s);
  void writeLine(std::string_view s = {});

  // True when the interrupt key has been noted and not yet acted on.
  bool interruptPending() { return host_.interruptPending(); }
  // True when a key waits, or an end is pending; takes nothing. Shows pending output first.
  bool keyWaiting();
  // Waits for a key and takes it: an extended key gives 0, then its scan code. Gives 0 at once
  // when an end is pending.
  std::uint8_t readKey();
  // When the key readKey took last was pressed (milliseconds, a clock that only goes forward).
  long keyTime() { return host_.keyTimeMs(); }
  // Shows pending output, then sleeps until a key may be waiting or timeoutMs pass.
  void waitForKey(int timeoutMs);
  // The same, until a key may be waiting or the wall clock's second turns (fallbackMs: the time
  // to that turn, for hosts without a timer).
  void waitForKeyOrSecond(int fallbackMs);

  // True once the program is to end: the caller returns to main with endProgram's result.
  bool ending() { return host_.endPending(); }
  // A normal end: acts on a pending interrupt key first, shows the screen, and gives the end
  // that holds (an end already pending wins over status).
  ProgramEnd endProgram(int status);

  // Hands the terminal to a started program and takes it back afterwards.
  void suspend() { host_.suspend(screen_); }
  void resume() { host_.resume(); }
  // After resume: the line under the program's output, and a wait for a key pressed after it.
  void pauseForKey(std::string_view line) {
    if (!host_.endPending()) host_.pauseForKey(line);
  }

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  std::uint8_t textAttr() const { return screen_.textAttr(); }

 private:
  void ringBells();
  void checkInterrupt();
  void actOnInterrupt();

  Screen& screen_;
  ConsoleHost& host_;
};
