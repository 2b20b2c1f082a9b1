// The machine's clock, honouring TZ.
#pragma once

#include "shell/clock.h"

class SystemClock : public Clock {
 public:
  TimeOfDay currentTime() override;
  CalendarDate currentDate() override;
  int millisToNextSecond() override;
};
