// The menu shell's life after its profile is read: the title framing, the first repaint, the
// key loop with its page turns and launches, and the orderly end.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/model/console.h"
#include "console/model/scan_codes.h"
#include "console/model/text.h"
#include "shell/clock.h"
#include "shell/escape_prefix.h"
#include "shell/launch.h"
#include "shell/menu_screen.h"
#include "shell/profile.h"

// The title as the menu shows it: one blank on each side.
Text<255> framedTitle(std::string_view title);

enum class PageDirection { kPrevious, kNext };

class MenuShell {
 public:
  MenuShell(Console& console, MenuProfile& profile, Clock& clock, ProgramStarter& starter)
      : console_(console),
        profile_(profile),
        clock_(clock),
        screen_(console, profile, clock),
        launcher_(console, profile, screen_, starter) {}

  // Frames the title with a blank on each side and paints the menu.
  void start();
  // One pass of the key loop: handles one waiting key, or runs the idle step.
  void pass();
  // Passes until ALT-X, then clears the screen in light grey on black; gives how the program
  // ends (at once, without the clearing, when an end became pending: a signal, a hang-up or
  // the interrupt key).
  ProgramEnd run();
  void turnPage(PageDirection direction);

  bool quitting() const { return quit_; }
  std::uint8_t lastKey() const { return lastKey_; }
  const Launcher& launcher() const { return launcher_; }
  MenuScreen& screen() { return screen_; }

 private:
  void idleStep();
  void endSequence();

  Console& console_;
  MenuProfile& profile_;
  Clock& clock_;
  MenuScreen screen_;
  std::uint8_t lastKey_ = 0;
  bool quit_ = false;
  EscapePrefix escapePrefix_;
  Launcher launcher_;
};
