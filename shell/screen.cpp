// The menu screen. Every repaint starts from a cleared screen and writes in a fixed order
// (frames, labels, names, clock, date, title, key help), so where two texts share cells the
// later one wins.
#include "shell/screen.h"

#include <string_view>

namespace {

// The corners are those of the window the box is drawn in. The box is smaller, width by
// middleLines + 2: frame 3 is 62 by 13 in a window of 64 by 14, so the line end after its last row
// stays inside.
struct FrameGeometry {
  std::uint8_t left, top, right, bottom;
  int width;
  int middleLines;
};

// Each frame lies two columns and one row inside the one before it.
constexpr FrameGeometry kFrames[kFrameCount] = {
    {5, 1, 80, 25, 74, 17},
    {7, 2, 78, 21, 70, 15},
    {9, 3, 76, 19, 66, 13},
    {11, 4, 74, 17, 62, 11},
};

// Code page 437 double-line box characters.
constexpr char kTopLeft = '\xC9', kTopRight = '\xBB', kBottomLeft = '\xC8', kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD', kVertical = '\xBA';

// Both ends count in width, so 74 gives 72 fill characters; width may not exceed the 80 that the
// line holds.
Text<80> frameLine(int width, char first, char fill, char last) {
  Text<80> line;
  line.append(first);
  for (int i = 0; i < width - 2; ++i) line.append(fill);
  line.append(last);
  return line;
}

constexpr std::string_view kMonthNames[13] = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};
constexpr std::string_view kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};

template <std::size_t N>
void appendTwoDigits(Text<N>& t, unsigned value) {
  t.append(static_cast<char>('0' + value / 10 % 10));
  t.append(static_cast<char>('0' + value % 10));
}

}  // namespace

Text<19> clockLine(const TimeOfDay& time) {
  // Hours 0 and 12 both leave 0 and are shown as 12; 13 becomes 1. The am or pm below is taken
  // from the 24-hour value.
  unsigned hour = time.hour % 12;
  if (hour == 0) hour = 12;
  Text<19> line("Time:   ");
  appendDecimal(line, hour);
  line.append(':');
  appendTwoDigits(line, time.minute);
  line.append(':');
  appendTwoDigits(line, time.second);
  line.append(time.hour < 12 ? " am" : " pm");
  return line;
}

Text<28> dateLine(const CalendarDate& date) {
  Text<28> line(kDayNames[date.dayOfWeek % 7]);
  line.append(' ');
  line.append(kMonthNames[date.month >= 1 && date.month <= 12 ? date.month : 0]);
  line.append(' ');
  appendDecimal(line, date.day);
  line.append(", ");
  appendDecimal(line, date.year);
  return line;
}

void MenuScreen::paintFrame(int frame) {
  const FrameGeometry& g = kFrames[frame];
  // Frame 0 sets no window of its own: paintBase has just set and cleared the same one, corners
  // 5,1 to 80,25.
  if (frame > 0) {
    console_.setWindow(g.left, g.top, g.right, g.bottom);
    console_.moveCursor(1, 1);
  }
  console_.setForeground(lowByte(profile_.barColor[frame]));
  console_.writeLine(frameLine(g.width, kTopLeft, kHorizontal, kTopRight));
  const Text<80> middle = frameLine(g.width, kVertical, ' ', kVertical);
  for (int i = 0; i < g.middleLines; ++i) console_.writeLine(middle);
  console_.writeLine(frameLine(g.width, kBottomLeft, kHorizontal, kBottomRight));
}

MenuScreen::BaseKey MenuScreen::baseKey() const {
  BaseKey key{};
  // Must be read before paintBase changes the colours: its first clear runs in the attribute found
  // on entry, and columns 1 to 4 are not cleared again.
  key.entryAttr = console_.textAttr();
  key.backColor = profile_.backColor;
  for (int frame = 0; frame < kFrameCount; ++frame) {
    key.barShown[frame] = profile_.barShown[frame];
    key.barColor[frame] = profile_.barColor[frame];
  }
  key.pfkeyColor = profile_.pfkeyColor;
  return key;
}

void MenuScreen::paintMenu() {
  // An interrupt key waiting is acted on at the first write of a repaint, so that repaint is
  // drawn write by write.
  const BaseKey key = baseKey();
  // baseKept_ keeps the empty starting key from matching before a picture exists.
  if (baseKept_ && key == keptKey_ && !console_.interruptPending()) {
    console_.screen().restore(base_);
  } else {
    paintBase();
    // The copy is taken before paintNames, so the kept picture holds nothing that changes with the
    // page or the time.
    base_.restore(console_.screen());
    keptKey_ = key;
    baseKept_ = true;
  }
  paintNames();
}

void MenuScreen::paintBase() {
  console_.setWindow(1, 1, 80, 25);
  console_.clearWindow();
  console_.setWindow(5, 1, 80, 25);
  console_.setBackground(lowByte(profile_.backColor));
  console_.clearWindow();
  // Outer to inner, so a later frame overwrites the part of an earlier one that it covers.
  for (int frame = 0; frame < kFrameCount; ++frame)
    if (profile_.barShown[frame]) paintFrame(frame);

  console_.setForeground(lowByte(profile_.pfkeyColor));
  // Cursor positions count from the window's corner; the labels here and the texts of paintNames
  // are placed on the full screen.
  console_.setWindow(1, 1, 80, 25);
  static constexpr std::string_view kLeftLabels[5] = {"F1", "F3", "F5", "F7", "F9"};
  static constexpr std::string_view kRightLabels[5] = {"F2", "F4", "F6", "F8", "F10"};
  for (int i = 0; i < 5; ++i) {
    console_.moveCursor(16, static_cast<std::uint8_t>(6 + 2 * i));
    console_.writeText(kLeftLabels[i]);
  }
  for (int i = 0; i < 5; ++i) {
    console_.moveCursor(46, static_cast<std::uint8_t>(6 + 2 * i));
    console_.writeText(kRightLabels[i]);
  }
}

void MenuScreen::paintNames() {
  console_.setForeground(lowByte(profile_.namesColor));
  // Odd entries stand on the left and even ones on the right, beside their key labels: with
  // pageBase 10, i = 2 puts entries 15 and 16 on row 10, next to F5 and F6.
  for (int i = 0; i < 5; ++i) {
    console_.moveCursor(20, static_cast<std::uint8_t>(6 + 2 * i));
    console_.writeText(profile_.entry(profile_.pageBase + 1 + 2 * i).name);
  }
  for (int i = 0; i < 5; ++i) {
    console_.moveCursor(50, static_cast<std::uint8_t>(6 + 2 * i));
    console_.writeText(profile_.entry(profile_.pageBase + 2 + 2 * i).name);
  }

  showClock();
  showDate();

  if (profile_.titleShown) {
    const auto column =
        static_cast<std::uint8_t>((80 - static_cast<int>(profile_.title.size())) / 2 + 2);
    console_.moveCursor(column, profile_.titleRow);
    console_.setForeground(profile_.titleColor);
    console_.writeText(profile_.title);
  }

  if (profile_.keysShown) {
    console_.setForeground(profile_.keysColor);
    console_.moveCursor(12, profile_.keysRow);
    console_.writeText("ALT-X : Exits");
    console_.moveCursor(32, profile_.keysRow);
    console_.writeText("PGUP : Prev Menu");
    console_.moveCursor(57, profile_.keysRow);
    console_.writeText("PGDN : Next Menu");
  }
}

void MenuScreen::showClock() {
  if (!profile_.timeShown) return;
  const TimeOfDay time = clock_.currentTime();
  // Calls within the same second write nothing, so the idle step can call this on every pass.
  if (time.second == lastSecondShown_) return;
  lastSecondShown_ = time.second;
  console_.setForeground(lowByte(profile_.timeColor));
  console_.moveCursor(15, profile_.timeRow);
  console_.writeText(clockLine(time));
}

// Unlike the clock line, the date is written again on every call while it is shown.
void MenuScreen::showDate() {
  if (!profile_.dateShown) return;
  const CalendarDate date = clock_.currentDate();
  console_.setForeground(lowByte(profile_.dateColor));
  console_.moveCursor(45, profile_.dateRow);
  console_.writeText(dateLine(date));
}
