// The machine's clock: CLOCK_REALTIME broken down in local time.
#include "shell/host/system_clock.h"

#include <ctime>

namespace {
struct Now {
  std::tm local{};
  long nanos = 0;
};

Now now() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  Now n;
  localtime_r(&ts.tv_sec, &n.local);
  n.nanos = ts.tv_nsec;
  return n;
}
}  // namespace

TimeOfDay SystemClock::currentTime() {
  Now n = now();
  return TimeOfDay{
      static_cast<std::uint16_t>(n.local.tm_hour), static_cast<std::uint16_t>(n.local.tm_min),
      static_cast<std::uint16_t>(n.local.tm_sec), static_cast<std::uint16_t>(n.nanos / 10'000'000)};
}

CalendarDate SystemClock::currentDate() {
  Now n = now();
  return CalendarDate{static_cast<std::uint16_t>(n.local.tm_year + 1900),
                      static_cast<std::uint16_t>(n.local.tm_mon + 1),
                      static_cast<std::uint16_t>(n.local.tm_mday),
                      static_cast<std::uint16_t>(n.local.tm_wday)};
}

int SystemClock::millisToNextSecond() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // Round up, and wake a hair after the second turns rather than a hair before.
  return static_cast<int>((1'000'000'000L - ts.tv_nsec) / 1'000'000L) + 1;
}
