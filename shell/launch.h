// Running the program of a menu entry and reporting a start that failed.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/model/console.h"
#include "shell/menu_screen.h"
#include "shell/profile.h"

// Starts a program file with a command tail and waits until it ends. Gives 0 when the program
// ran (whatever its exit status), else the error number of the failed start: a LaunchError or
// another non-zero number.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  virtual std::int16_t runProgram(std::string_view path, std::string_view parameters) = 0;
  // How the program that ran last ended: its exit status, or the signal that ended it.
  virtual ProgramEnd programEnd() const = 0;
};

class Launcher {
 public:
  Launcher(Console& console, const MenuProfile& profile, MenuScreen& screen,
           ProgramStarter& starter)
      : console_(console), profile_(profile), screen_(screen), starter_(starter) {}

  // Clears the screen, runs the program of entry `index` (1 to 30), repaints and reports a
  // failed start.
  void launchEntry(int index);
  std::int16_t launchError() const { return launchError_; }

 private:
  // Under the frames: the entry's name and program, the error number and its meaning.
  void reportFailure(const MenuEntry& entry);

  Console& console_;
  const MenuProfile& profile_;
  MenuScreen& screen_;
  ProgramStarter& starter_;
  std::int16_t launchError_ = 0;
};
