// Running the program of a menu entry and reporting a start that failed.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/model/console.h"
#include "shell/profile.h"
#include "shell/screen.h"

// Starts a program file with a command tail and waits until it ends. Gives 0 when the program
// ran (whatever its exit status), else the error number of the failed start: a LaunchError or
// another non-zero number.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  virtual std::int16_t runProgram(std::string_view path, std::string_view parameters) = 0;
};

class Launcher {
 public:
  // lastKey is the key loop's scan code of the F-key being handled.
  Launcher(Console& console, const MenuProfile& profile, MenuScreen& screen,
           ProgramStarter& starter, const std::uint8_t& lastKey)
      : console_(console),
        profile_(profile),
        screen_(screen),
        starter_(starter),
        lastKey_(lastKey) {}

  // Clears the screen, runs the entry's program, repaints and reports a failed start.
  void launchEntry(int index);
  void reportLaunch();
  std::int16_t launchError() const { return launchError_; }

 private:
  Console& console_;
  const MenuProfile& profile_;
  MenuScreen& screen_;
  ProgramStarter& starter_;
  const std::uint8_t& lastKey_;
  std::int16_t launchError_ = 0;
};
