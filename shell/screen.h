// The menu screen: the full repaint, and the clock and date lines that it and the idle step
// write.
#pragma once

#include <cstdint>

#include "console/model/console.h"
#include "console/model/text.h"
#include "shell/clock.h"
#include "shell/profile.h"

// "Time:   12:00:05 am": at most 19 characters.
Text<19> clockLine(const TimeOfDay& time);
// "Wednesday September 30, 2026": at most 28 characters.
Text<28> dateLine(const CalendarDate& date);

class MenuScreen {
 public:
  MenuScreen(Console& console, const MenuProfile& profile, Clock& clock)
      : console_(console), profile_(profile), clock_(clock) {}

  // Clears the screen and draws frames, labels, names, clock, date, title and key help.
  void paintMenu();
  // Writes the clock line when the second differs from the one drawn last.
  void showClock();
  void showDate();

 private:
  void paintFrame(int frame);
  // Clears the screen and draws the frames and the labels.
  void paintBase();
  // The names, clock, date, title and key help over the base.
  void paintNames();

  // What the screen looks like before the names are written depends only on these; a repaint
  // with the same ones restores the picture kept from the last repaint instead of drawing it.
  struct BaseKey {
    std::uint8_t entryAttr;
    std::int16_t backColor;
    std::uint8_t barShown[kFrameCount];
    std::int16_t barColor[kFrameCount];
    std::int16_t pfkeyColor;
    friend bool operator==(const BaseKey&, const BaseKey&) = default;
  };
  BaseKey baseKey() const;

  Console& console_;
  const MenuProfile& profile_;
  Clock& clock_;
  // Any start value serves; one no second can have shows the first line at once.
  std::uint16_t lastSecondShown_ = 0xFFFF;
  bool baseKept_ = false;
  BaseKey keptKey_{};
  Screen base_;
};
