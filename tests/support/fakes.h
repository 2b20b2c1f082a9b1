// Test doubles for the host services: a console host fed with readKey results, a settable
// clock and a recording program starter.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/model/console.h"
#include "console/model/console_host.h"
#include "console/model/screen.h"
#include "shell/clock.h"
#include "shell/launch.h"
#include "shell/profile.h"
#include "shell/shell.h"

class FakeHost : public ConsoleHost {
 public:
  std::deque<int> keys;  // readKey results still to come
  bool interrupt = false;
  int bells = 0;
  int shows = 0;
  int suspends = 0, resumes = 0;
  std::vector<int> waits;           // timeouts passed to waitForInput
  int secondWaits = 0;              // of them, waits that also end when the second turns
  std::function<void()> onWait;     // runs inside each wait, e.g. to tick a clock
  std::function<void()> onSuspend;  // runs while the terminal is handed over

  // F-keys and the like: 0, then the scan code.
  void pressExtended(int scanCode) {
    keys.push_back(0);
    keys.push_back(scanCode);
  }
  void press(int byte) { keys.push_back(byte); }

  bool keyWaiting() override { return interrupt || !keys.empty(); }
  int takeKey() override {
    if (keys.empty()) return -1;
    int k = keys.front();
    keys.pop_front();
    return k;
  }
  void waitForInput(int timeoutMs) override {
    waits.push_back(timeoutMs);
    if (onWait) onWait();
    if (timeoutMs < 0 && keys.empty() && !interrupt && !onWait) throw std::runtime_error("blocked");
  }
  void waitForInputOrSecond(int fallbackMs) override {
    ++secondWaits;
    waitForInput(fallbackMs);
  }
  bool interruptPending() override { return interrupt; }
  void discardKeys() override {
    keys.clear();
    interrupt = false;
  }
  void show(const Screen&) override { ++shows; }
  void ringBell() override { ++bells; }
  void suspend(const Screen&) override {
    ++suspends;
    if (onSuspend) onSuspend();
  }
  void resume() override { ++resumes; }
  std::vector<std::string> pauses;  // the lines of the pauses after programs
  void pauseForKey(std::string_view line) override { pauses.emplace_back(line); }
  void requestEnd(int status) override {
    if (!ended) end = {status, 0};
    ended = true;
  }
  bool endPending() override { return ended; }
  ProgramEnd pendingEnd() override { return end; }

  bool ended = false;  // an end is pending: the status, or a signal a test set
  ProgramEnd end;
};

class FakeClock : public Clock {
 public:
  TimeOfDay time{10, 9, 5, 0};
  CalendarDate date{2026, 12, 22, 2};
  int timeReads = 0;
  TimeOfDay currentTime() override {
    ++timeReads;
    return time;
  }
  CalendarDate currentDate() override { return date; }
  int millisToNextSecond() override { return 1000; }
};

class FakeStarter : public ProgramStarter {
 public:
  std::int16_t result = 0;
  ProgramEnd end;  // how each program that ran ended
  std::vector<std::pair<std::string, std::string>> calls;
  std::function<void()> whileRunning;
  std::int16_t runProgram(std::string_view path, std::string_view parameters) override {
    calls.emplace_back(std::string(path), std::string(parameters));
    if (whileRunning) whileRunning();
    return result;
  }
  ProgramEnd programEnd() const override { return end; }
};

// A console on a fake host with a fresh profile and a fake clock, ready for the painter.
struct ConsoleOnFakes {
  Screen screen;
  FakeHost host;
  Console console{screen, host};
  MenuProfile profile;
  FakeClock clock;
};

// The whole shell on fakes.
struct ShellOnFakes : ConsoleOnFakes {
  FakeStarter starter;
  MenuShell shell{console, profile, clock, starter};
};
