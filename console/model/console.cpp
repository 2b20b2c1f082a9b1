// The console operations that meet the host: output that rings the bell and honours the
// interrupt key, key input, and the end handed upwards.
#include "console/model/console.h"

void Console::ringBells() {
  for (int n = screen_.takeBells(); n > 0; --n) host_.ringBell();
}

void Console::checkInterrupt() {
  if (!host_.endPending() && host_.interruptPending()) actOnInterrupt();
}

void Console::actOnInterrupt() {
  host_.discardKeys();
  screen_.writeText("^C\r\n");
  ringBells();
  // The "^C" is the last thing shown: the end freezes the display.
  host_.show(screen_);
  host_.requestEnd(kInterruptStatus);
}

void Console::writeText(std::string_view s) {
  if (host_.endPending()) return;
  screen_.writeText(s);
  ringBells();
  checkInterrupt();
}

void Console::writeLine(std::string_view s) {
  if (host_.endPending()) return;
  screen_.writeLine(s);
  ringBells();
  checkInterrupt();
}

bool Console::keyWaiting() {
  host_.show(screen_);
  return host_.endPending() || host_.keyWaiting();
}

std::uint8_t Console::readKey() {
  host_.show(screen_);
  for (;;) {
    checkInterrupt();
    if (host_.endPending()) return 0;
    int key = host_.takeKey();
    if (key >= 0) return static_cast<std::uint8_t>(key);
    host_.waitForInput(-1);
  }
}

void Console::waitForKey(int timeoutMs) {
  host_.show(screen_);
  if (!host_.endPending()) host_.waitForInput(timeoutMs);
}

void Console::waitForKeyOrSecond(int fallbackMs) {
  host_.show(screen_);
  if (!host_.endPending()) host_.waitForInputOrSecond(fallbackMs);
}

ProgramEnd Console::endProgram(int status) {
  checkInterrupt();
  if (!host_.endPending()) {
    host_.show(screen_);
    host_.requestEnd(status);
  }
  return host_.pendingEnd();
}
