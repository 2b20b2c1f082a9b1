// The menu's first screen without a terminal: the title framed and the menu painted into a
// screen model, exactly as the shell does at start-up, for writing out as text.
#pragma once

#include "console/model/screen.h"
#include "shell/clock.h"
#include "shell/profile.h"

// A clock that gives one reading, taken from another clock when it is made, so a picture of
// the screen holds one moment.
class FixedClock : public Clock {
 public:
  explicit FixedClock(Clock& source) : time_(source.currentTime()), date_(source.currentDate()) {}
  TimeOfDay currentTime() override { return time_; }
  CalendarDate currentDate() override { return date_; }
  int millisToNextSecond() override { return 1000; }

 private:
  TimeOfDay time_;
  CalendarDate date_;
};

// Frames the profile's title and paints the menu into screen; no key is read and nothing
// is started.
void paintFirstScreen(Screen& screen, MenuProfile& profile, Clock& clock);
