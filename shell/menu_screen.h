// The menu screen: the full repaint, and the clock and date lines that it and the idle step
// write.
#pragma once

#include <cstdint>
#include <string_view>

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
  // The title the repaints show, as it is to appear (the profile's title stays as read).
  void setTitle(std::string_view title) { title_.assign(title); }
  const Text<255>& title() const { return title_; }
  // Writes the clock line when the second differs from the one drawn last.
  void showClock();
  void showDate();

  // The key whose text stands in a cell (screen position) as the painter and the clock left
  // it: an entry's label or the 20 columns of its name give its F-key, a key help text its
  // key, anything else 0. Where texts overlap, the one written later owns the cell.
  std::uint8_t keyAt(int column, int row) const { return owners_[row - 1][column - 1]; }

 private:
  void paintFrame(int frame);
  // moveCursor and writeText on the console, and claim the cells written for the owner.
  void writeOwned(std::uint8_t column, std::uint8_t row, std::string_view s, std::uint8_t owner);
  // The same moveCursor and writeText on owners_ alone: the cells the text covers get the
  // owner.
  void claim(std::uint8_t column, std::uint8_t row, std::string_view s, std::uint8_t owner);
  // The claim cursor's row after a line feed on `row`.
  int claimLineFeed(int row, std::uint8_t owner);
  // owners_ as the base leaves it: the cells of the labels and of the names' fields their
  // keys', every other cell nobody's.
  void claimBase();
  // Clears the screen and draws the frames and the labels.
  void paintBase();
  // The names, clock, date, title and key help over the base.
  void paintNames();

  Console& console_;
  const MenuProfile& profile_;
  Clock& clock_;
  Text<255> title_;
  // Any start value serves; one no second can have shows the first line at once.
  std::uint16_t lastSecondShown_ = 0xFFFF;
  // A shadow of the screen written as the console is: each cell holds the key of the text
  // that covers it (0 for none). Its cursor moves as the screen's does in a window of the whole
  // screen.
  std::uint8_t owners_[kScreenRows][kScreenColumns] = {};
  int claimColumn_ = 1, claimRow_ = 1;
};
