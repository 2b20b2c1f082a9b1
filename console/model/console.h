// The text console that both programs draw on: the screen model's operations plus key input,
// with the interrupt key acted on at the next key read, text output or program end.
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
  void writeText(std::string_view s);
  void writeLine(std::string_view s = {});

  // True when the interrupt key has been noted and not yet acted on.
  bool interruptPending() { return host_.interruptPending(); }
  // True when a key waits; takes nothing. Shows pending output first.
  bool keyWaiting();
  // Waits for a key and takes it: an extended key gives 0, then its scan code.
  std::uint8_t readKey();
  // Shows pending output, then sleeps until a key may be waiting or timeoutMs pass.
  void waitForKey(int timeoutMs);

  // A normal end: acts on a pending interrupt key first.
  [[noreturn]] void endProgram(int status);

  // Hands the terminal to a started program and takes it back afterwards.
  void suspend() { host_.suspend(screen_); }
  void resume() { host_.resume(); }

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  std::uint8_t textAttr() const { return screen_.textAttr(); }

 private:
  void ringBells();
  void checkInterrupt();
  [[noreturn]] void actOnInterrupt();

  Screen& screen_;
  ConsoleHost& host_;
};
