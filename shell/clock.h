// The clock and calendar as the shell reads them, in local time (shell/host/system_clock.h is
// the machine's).
#pragma once

#include <cstdint>

struct TimeOfDay {
  std::uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

struct CalendarDate {
  std::uint16_t year = 0, month = 1, day = 1, dayOfWeek = 0;  // dayOfWeek 0 is Sunday
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay currentTime() = 0;
  virtual CalendarDate currentDate() = 0;
  // Milliseconds until the second value changes, at least 1.
  virtual int millisToNextSecond() = 0;
};
