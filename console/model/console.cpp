// The console operations that meet the host: output that rings the bell and honours the
// interrupt key, and key input.
#include "console/model/console.h"

#include <cstdlib>

void Console::ringBells() {
  for (int n = screen_.takeBells(); n > 0; --n) host_.ringBell();
}

void Console::checkInterrupt() {
  if (host_.interruptPending()) actOnInterrupt();
}

void Console::actOnInterrupt() {
  host_.discardKeys();
  screen_.writeText("^C\r\n");
  ringBells();
  host_.endProgram(screen_, 255);
  std::abort();  // a host that returns from endProgram is broken
}

void Console::writeText(std::string_view s) {
  screen_.writeText(s);
  ringBells();
  checkInterrupt();
}

void Console::writeLine(std::string_view s) {
  screen_.writeLine(s);
  ringBells();
  checkInterrupt();
}

bool Console::keyWaiting() {
  host_.show(screen_);
  return host_.keyWaiting();
}

std::uint8_t Console::readKey() {
  host_.show(screen_);
  for (;;) {
    checkInterrupt();
    int key = host_.takeKey();
    if (key >= 0) return static_cast<std::uint8_t>(key);
    host_.waitForInput(-1);
  }
}

void Console::waitForKey(int timeoutMs) {
  host_.show(screen_);
  host_.waitForInput(timeoutMs);
}

void Console::endProgram(int status) {
  checkInterrupt();
  host_.endProgram(screen_, status);
  std::abort();
}
