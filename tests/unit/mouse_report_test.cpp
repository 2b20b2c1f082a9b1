// Mouse reports taken apart: tables of {bytes, answer} for both forms, then every report cut
// short at each of its bytes.
#include "console/term/input/mouse_report.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// An X10 report: ESC [ M and the three values, each plus 32, as raw bytes.
std::string x10(int code, int column, int row) {
  std::string s = "\x1b[M";
  for (int v : {code, column, row}) s += static_cast<char>(v + 32);
  return s;
}

MouseClick click(MouseKind kind, int button, int column, int row, int modifiers = 0) {
  return {kind, static_cast<std::uint8_t>(button), static_cast<std::uint8_t>(modifiers), column,
          row};
}

std::string printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x21 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

struct ReportCase {
  std::string bytes;
  MouseClick expected;
  std::size_t length;  // 0: the whole of bytes
};

using K = MouseKind;
constexpr int kShift = kMouseShift, kAlt = kMouseAlt, kCtrl = kMouseCtrl;

const ReportCase kReports[] = {
    // SGR: the buttons pressed and released, at the screen's corners and beyond them.
    {"\x1b[<0;1;1M", click(K::kPress, 1, 1, 1), 0},
    {"\x1b[<0;80;25M", click(K::kPress, 1, 80, 25), 0},
    {"\x1b[<1;20;6M", click(K::kPress, 2, 20, 6), 0},
    {"\x1b[<2;20;6M", click(K::kPress, 3, 20, 6), 0},
    {"\x1b[<0;20;6m", click(K::kRelease, 1, 20, 6), 0},
    {"\x1b[<2;20;6m", click(K::kRelease, 3, 20, 6), 0},
    {"\x1b[<0;9999;9999M", click(K::kPress, 1, 9999, 9999), 0},
    {"\x1b[<0;0200;007M", click(K::kPress, 1, 200, 7), 0},  // leading zeros
    // The wheel; tilting it and the extra buttons are events of no kind the map knows.
    {"\x1b[<64;40;10M", click(K::kWheelUp, 4, 40, 10), 0},
    {"\x1b[<65;40;10M", click(K::kWheelDown, 5, 40, 10), 0},
    {"\x1b[<66;40;10M", click(K::kOther, 6, 40, 10), 0},
    {"\x1b[<67;40;10M", click(K::kOther, 7, 40, 10), 0},
    {"\x1b[<64;40;10m", click(K::kOther, 4, 40, 10), 0},
    {"\x1b[<128;40;10M", click(K::kOther, 8, 40, 10), 0},
    {"\x1b[<131;40;10M", click(K::kOther, 11, 40, 10), 0},
    // Drags, and a move with no button held (only the any-motion modes send that).
    {"\x1b[<32;41;10M", click(K::kDrag, 1, 41, 10), 0},
    {"\x1b[<34;41;10M", click(K::kDrag, 3, 41, 10), 0},
    {"\x1b[<35;41;10M", click(K::kOther, 0, 41, 10), 0},
    {"\x1b[<3;41;10M", click(K::kOther, 0, 41, 10), 0},
    // Modifiers ride along with the button.
    {"\x1b[<4;5;6M", click(K::kPress, 1, 5, 6, kShift), 0},
    {"\x1b[<8;5;6M", click(K::kPress, 1, 5, 6, kAlt), 0},
    {"\x1b[<16;5;6M", click(K::kPress, 1, 5, 6, kCtrl), 0},
    {"\x1b[<30;5;6m", click(K::kRelease, 3, 5, 6, kShift | kAlt | kCtrl), 0},
    {"\x1b[<81;5;6M", click(K::kWheelDown, 5, 5, 6, kCtrl), 0},
    {"\x1b[<48;5;6M", click(K::kDrag, 1, 5, 6, kCtrl), 0},
    // A report followed by more bytes takes only its own.
    {"\x1b[<0;3;4M\x1b[<0;5;6M", click(K::kPress, 1, 3, 4), 9},
    {"\x1b[<0;3;4mab", click(K::kRelease, 1, 3, 4), 9},
    // X10: a release does not say which button; the raw bytes reach 223 and may look like
    // anything, DEL and 8-bit bytes included.
    {x10(0, 1, 1), click(K::kPress, 1, 1, 1), 0},
    {x10(2, 80, 25), click(K::kPress, 3, 80, 25), 0},
    {x10(3, 80, 25), click(K::kRelease, 0, 80, 25), 0},
    {x10(64, 12, 18), click(K::kWheelUp, 4, 12, 18), 0},
    {x10(65, 12, 18), click(K::kWheelDown, 5, 12, 18), 0},
    {x10(32, 12, 18), click(K::kDrag, 1, 12, 18), 0},
    {x10(35, 12, 18), click(K::kOther, 0, 12, 18), 0},
    {x10(20, 12, 18), click(K::kPress, 1, 12, 18, kShift | kCtrl), 0},
    {x10(0, 223, 223), click(K::kPress, 1, 223, 223), 0},
    {x10(0, 0x7f - 32, 0x9b - 32), click(K::kPress, 1, 95, 123), 0},
    {x10(0, 'A' - 32, '~' - 32) + "x", click(K::kPress, 1, 33, 94), 6},
};

TEST(MouseReport, ReportsGiveTheirEvent) {
  for (const ReportCase& c : kReports) {
    SCOPED_TRACE(printable(c.bytes));
    ASSERT_TRUE(startsMouseReport(c.bytes));
    const MouseReport r = parseMouseReport(c.bytes);
    ASSERT_EQ(r.status, MouseParse::kReport);
    EXPECT_EQ(r.length, c.length == 0 ? c.bytes.size() : c.length);
    EXPECT_EQ(r.click.kind, c.expected.kind);
    EXPECT_EQ(r.click.button, c.expected.button);
    EXPECT_EQ(r.click.modifiers, c.expected.modifiers);
    EXPECT_EQ(r.click.column, c.expected.column);
    EXPECT_EQ(r.click.row, c.expected.row);
  }
}

struct DropCase {
  const char* why;
  std::string bytes;
  std::size_t length;  // bytes dropped
};

const DropCase kDrops[] = {
    // Coordinates out of range: 0, one past the largest, far past it (no overflow), and a
    // button code no terminal sends.
    {"column 0", "\x1b[<0;0;5M", 9},
    {"row 0", "\x1b[<0;5;0m", 9},
    {"column too large", "\x1b[<0;10000;5M", 13},
    {"row too large", "\x1b[<0;5;10000M", 13},
    {"huge coordinate", "\x1b[<0;99999999999999999999;5M", 28},
    {"huge button", "\x1b[<99999999999999999999;1;1M", 28},
    {"button 256", "\x1b[<256;1;1M", 11},
    // Malformed SGR: dropped through the final byte, whatever it is.
    {"two numbers", "\x1b[<0;1M", 7},
    {"four numbers", "\x1b[<0;1;1;1M", 11},
    {"empty button", "\x1b[<;1;1M", 8},
    {"empty column", "\x1b[<0;;1M", 8},
    {"empty row", "\x1b[<0;1;M", 8},
    {"no numbers", "\x1b[<M", 4},
    {"other final byte", "\x1b[<0;1;1X", 9},
    {"letter for a number", "\x1b[<0;a;1M", 6},
    {"colon", "\x1b[<0:1;1M", 9},
    {"private marker inside", "\x1b[<0;1;<1M", 10},
    {"intermediate byte", "\x1b[<0;1;1 M", 10},
    // A control byte or an ESC ends it just before itself: that byte is the next key's.
    {"ESC inside", "\x1b[<0;1\x1b[A", 6},
    {"carriage return inside", "\x1b[<0;1;1\r", 8},
    {"8-bit byte inside", "\x1b[<0;1\xc3;1M", 6},
    // X10 with a value below its range: always six bytes.
    {"x10 column 0", x10(0, 0, 5), 6},
    {"x10 row 0", x10(0, 5, 0), 6},
    {"x10 NUL column", std::string("\x1b[M \0!", 6), 6},
    {"x10 button byte below 32", std::string("\x1b[M\x1f!!"), 6},
    {"x10 ESC as column", "\x1b[M \x1b[A", 6},
};

TEST(MouseReport, MalformedAndOutOfRangeReportsAreDroppedWhole) {
  for (const DropCase& c : kDrops) {
    SCOPED_TRACE(std::string(c.why) + ": " + printable(c.bytes));
    const MouseReport r = parseMouseReport(c.bytes);
    EXPECT_EQ(r.status, MouseParse::kDropped);
    EXPECT_EQ(r.length, c.length);
  }
}

TEST(MouseReport, OtherBytesAreNotMouseReports) {
  for (std::string_view s : {"", "\x1b", "\x1b[", "\x1b[A", "\x1b[1;5P", "\x1b[<", "\x1bM", "M"}) {
    SCOPED_TRACE(printable(s));
    // "ESC [ <" alone is the start of one; everything shorter or different is for the keys.
    const bool start = s == "\x1b[<";
    EXPECT_EQ(startsMouseReport(s), start);
    EXPECT_EQ(parseMouseReport(s).status, start ? MouseParse::kNeedMore : MouseParse::kNotMouse);
  }
}

TEST(MouseReport, AReportCutShortAtAnyByteWaitsForTheRest) {
  std::vector<std::string> whole;
  for (const ReportCase& c : kReports)
    whole.push_back(c.bytes.substr(0, c.length ? c.length : c.bytes.size()));
  for (const DropCase& c : kDrops) whole.push_back(c.bytes.substr(0, c.length));
  for (const std::string& bytes : whole) {
    for (std::size_t n = 3; n < bytes.size(); ++n) {
      const std::string_view part(bytes.data(), n);
      SCOPED_TRACE(printable(part));
      ASSERT_TRUE(startsMouseReport(part));
      // A drop that ends before a stray byte is decided once that byte is there, not before.
      EXPECT_EQ(parseMouseReport(part).status, MouseParse::kNeedMore);
    }
  }
}

// Read a byte at a time from the head of the input: the start of a report waits, a whole one
// is taken to its last byte, and anything else is told apart as soon as a byte shows it.
TEST(MouseReport, TheHeadOfTheInputIsAReportOrNot) {
  const struct {
    std::string_view bytes;
    MouseParse status;
    std::size_t length;
  } cases[] = {
      {"\x1b", MouseParse::kNeedMore, 0},      {"\x1b[", MouseParse::kNeedMore, 0},
      {"\x1b[<0;5", MouseParse::kNeedMore, 0}, {"\x1b[<0;5;3m", MouseParse::kReport, 9},
      {"\x1b[M +%", MouseParse::kReport, 6},   {"\x1b[<0;5;3x", MouseParse::kDropped, 9},
      {"h", MouseParse::kNotMouse, 0},         {"\x1bO", MouseParse::kNotMouse, 0},
      {"\x1b[A", MouseParse::kNotMouse, 0},    {"\x1b[<0;5\r", MouseParse::kNotMouse, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(printable(c.bytes));
    const MouseReport head = queuedReport(c.bytes);
    EXPECT_EQ(head.status, c.status);
    EXPECT_EQ(head.length, c.length);
  }
}

}  // namespace
