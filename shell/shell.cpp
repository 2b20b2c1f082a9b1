// The key loop. Each pass either handles one key or runs the idle step; the idle step keeps the
// clock line current and then sleeps until a key arrives or the second turns, so a shell that
// waits costs no processor time.
#include "shell/shell.h"

namespace {
// The scan code just before F1's: F1 (59) starts entry 1 of the page, F10 (68) entry 10, and
// entries are counted from 1.
constexpr int kScanBeforeF1 = scan::kF1 - 1;
}  // namespace

Text<255> framedTitle(std::string_view title) {
  Text<255> framed(" ");
  framed.append(title);
  framed.append(' ');
  return framed;
}

void MenuShell::start() {
  screen_.setTitle(framedTitle(profile_.title));
  screen_.paintMenu();
  quit_ = false;
}

void MenuShell::idleStep() {
  screen_.showClock();
  if (profile_.timeShown)
    console_.waitForKeyOrSecond(clock_.millisToNextSecond());
  else
    console_.waitForKey(-1);
}

void MenuShell::pass() {
  if (!console_.keyWaiting()) {
    idleStep();
    return;
  }
  const std::uint8_t key = console_.readKey();
  if (key != 0) {
    // Ordinary keys are dropped, but for the second key of an Esc prefix.
    const std::uint8_t code = escapePrefix_.ordinaryKey(key, console_.keyTime());
    if (code == 0) return;
    lastKey_ = code;
  } else {
    lastKey_ = escapePrefix_.extendedKey(console_.readKey());
  }
  console_.setForeground(7);
  console_.setBackground(0);
  if (lastKey_ >= scan::kF1 && lastKey_ <= scan::kF10) {
    launcher_.launchEntry(profile_.pageBase + lastKey_ - kScanBeforeF1);
  } else if (lastKey_ == scan::kPageUp) {
    turnPage(PageDirection::kPrevious);
  } else if (lastKey_ == scan::kPageDown) {
    turnPage(PageDirection::kNext);
  } else if (lastKey_ == scan::kAltX) {
    quit_ = true;
  }
}

void MenuShell::turnPage(PageDirection direction) {
  int base = profile_.pageBase + (direction == PageDirection::kNext ? 10 : -10);
  if (base < 0) base = 20;
  if (base > 20) base = 0;
  profile_.pageBase = static_cast<std::int8_t>(base);
  screen_.paintMenu();
}

void MenuShell::endSequence() {
  console_.setWindow(1, 1, 80, 25);
  console_.setForeground(7);
  console_.setBackground(0);
  console_.clearWindow();
}

ProgramEnd MenuShell::run() {
  while (!quit_ && !console_.ending()) pass();
  if (!console_.ending()) endSequence();
  return console_.endProgram(0);
}
