// The menu screen. Every repaint starts from a cleared screen and writes in a fixed order
// (frames, labels, names, clock, date, title, key help), so where two texts share cells the
// later one wins.
#include "shell/menu_screen.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "console/model/scan_codes.h"

namespace {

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

Text<80> frameLine(int width, char first, char fill, char last) {
  Text<80> line;
  line.append(first);
  line.append(static_cast<std::size_t>(width - 2), fill);
  line.append(last);
  return line;
}

// Where the ten labels and names stand, in the order they are written: the left column (F1,
// F3, ..., F9) first, then the right one.
struct EntrySlot {
  int key;  // 1 to 10: the slot shows entry pageBase + key, which its F-key starts
  std::uint8_t row, labelColumn, nameColumn;
  std::string_view label;
  std::uint8_t scanCode;
};
constexpr std::string_view kLabels[] = {"F1", "F2", "F3", "F4", "F5",
                                        "F6", "F7", "F8", "F9", "F10"};
// Odd keys on the left, even ones on the right, two rows apart from row 6.
constexpr EntrySlot slotOf(int key) {
  const bool left = key % 2 == 1;
  return {key,
          static_cast<std::uint8_t>(6 + 2 * ((key - 1) / 2)),
          static_cast<std::uint8_t>(left ? 16 : 46),
          static_cast<std::uint8_t>(left ? 20 : 50),
          kLabels[key - 1],
          static_cast<std::uint8_t>(scan::kF1 + key - 1)};
}
constexpr EntrySlot kSlots[] = {slotOf(1), slotOf(3), slotOf(5), slotOf(7), slotOf(9),
                                slotOf(2), slotOf(4), slotOf(6), slotOf(8), slotOf(10)};
constexpr char kBlankNameBytes[] = "                    ";
constexpr std::string_view kBlankName(kBlankNameBytes, decltype(MenuEntry::name)::capacity());

// The key help texts on row keysRow and the keys they name.
struct KeyHelp {
  std::uint8_t column;
  std::string_view text;
  std::uint8_t scanCode;
};
constexpr KeyHelp kKeyHelp[] = {{12, "ALT-X : Exits", scan::kAltX},
                                {32, "PGUP : Prev Menu", scan::kPageUp},
                                {57, "PGDN : Next Menu", scan::kPageDown}};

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

void MenuScreen::paintMenu() {
  paintBase();
  claimBase();
  paintNames();
}

void MenuScreen::paintBase() {
  console_.setWindow(1, 1, 80, 25);
  console_.clearWindow();
  console_.setWindow(5, 1, 80, 25);
  console_.setBackground(lowByte(profile_.backColor));
  console_.clearWindow();
  for (int frame = 0; frame < kFrameCount; ++frame)
    if (profile_.barShown[frame]) paintFrame(frame);

  console_.setForeground(lowByte(profile_.pfkeyColor));
  console_.setWindow(1, 1, 80, 25);
  for (const EntrySlot& slot : kSlots) {
    console_.moveCursor(slot.labelColumn, slot.row);
    console_.writeText(slot.label);
  }
}

void MenuScreen::claimBase() {
  std::fill(&owners_[0][0], &owners_[0][0] + kScreenRows * kScreenColumns, 0);
  for (const EntrySlot& slot : kSlots) {
    std::uint8_t* row = owners_[slot.row - 1];
    std::fill_n(row + slot.labelColumn - 1, slot.label.size(), slot.scanCode);
    // The name's whole field belongs to its key, so an empty slot can be clicked too.
    std::fill_n(row + slot.nameColumn - 1, kBlankName.size(), slot.scanCode);
  }
}

void MenuScreen::paintNames() {
  console_.setForeground(lowByte(profile_.namesColor));
  for (const EntrySlot& slot : kSlots) {
    writeOwned(slot.nameColumn, slot.row, profile_.entry(profile_.pageBase + slot.key).name,
               slot.scanCode);
  }

  showClock();
  showDate();

  if (profile_.titleShown) {
    const auto column = static_cast<std::uint8_t>((80 - static_cast<int>(title_.size())) / 2 + 2);
    console_.setForeground(profile_.titleColor);
    writeOwned(column, profile_.titleRow, title_, 0);
  }

  if (profile_.keysShown) {
    console_.setForeground(profile_.keysColor);
    for (const KeyHelp& help : kKeyHelp)
      writeOwned(help.column, profile_.keysRow, help.text, help.scanCode);
  }
}

void MenuScreen::writeOwned(std::uint8_t column, std::uint8_t row, std::string_view s,
                            std::uint8_t owner) {
  console_.moveCursor(column, row);
  console_.writeText(s);
  claim(column, row, s, owner);
}

void MenuScreen::claim(std::uint8_t column, std::uint8_t row, std::string_view s,
                       std::uint8_t owner) {
  // As the screen does, a position off the screen is refused and the cursor stays.
  if (column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows) {
    claimColumn_ = column;
    claimRow_ = row;
  }
  int x = claimColumn_, y = claimRow_;
  for (std::size_t i = 0; i < s.size(); ++i) {
    switch (s[i]) {
      case '\a':
        break;
      case '\b':
        if (x > 1) --x;
        break;
      case '\r':
        x = 1;
        break;
      case '\n':
        y = claimLineFeed(y, owner);
        break;
      default: {
        // The drawn bytes up to the next control byte or the right edge, at once.
        const std::size_t room =
            std::min(s.size() - i, static_cast<std::size_t>(kScreenColumns + 1 - x));
        std::size_t n = 1;
        while (n < room && !isControlByte(static_cast<std::uint8_t>(s[i + n]))) ++n;
        std::fill_n(&owners_[y - 1][x - 1], n, owner);
        i += n - 1;
        x += static_cast<int>(n);
        if (x > kScreenColumns) {
          x = 1;
          y = claimLineFeed(y, owner);
        }
      }
    }
  }
  claimColumn_ = x;
  claimRow_ = y;
}

int MenuScreen::claimLineFeed(int row, std::uint8_t owner) {
  if (row < kScreenRows) return row + 1;
  // On the bottom row the screen scrolls up and blanks that row in the text's attribute: here
  // the owner.
  std::copy(&owners_[1][0], &owners_[0][0] + kScreenRows * kScreenColumns, &owners_[0][0]);
  std::fill(std::begin(owners_[kScreenRows - 1]), std::end(owners_[kScreenRows - 1]), owner);
  return row;
}

void MenuScreen::showClock() {
  if (!profile_.timeShown) return;
  const TimeOfDay time = clock_.currentTime();
  if (time.second == lastSecondShown_) return;
  lastSecondShown_ = time.second;
  console_.setForeground(lowByte(profile_.timeColor));
  writeOwned(15, profile_.timeRow, clockLine(time), 0);
}

void MenuScreen::showDate() {
  if (!profile_.dateShown) return;
  const CalendarDate date = clock_.currentDate();
  console_.setForeground(lowByte(profile_.dateColor));
  writeOwned(45, profile_.dateRow, dateLine(date), 0);
}
