// Mouse reports through the key decoder: with a pointer map a click (press and release on one
// key) or a wheel step becomes the key the map gives, in its place among the keys typed around
// it; without one, and for anything the map
// gives no key for, it is dropped whole and never read as keys; split, slow and malformed
// reports as well.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/model/pointer_map.h"
#include "console/model/scan_codes.h"
#include "console/term/input/key_decoder.h"
#include "support/key_feed.h"

namespace {

// Row 6 is F1's row, the wheel turns pages, column 200 asks for a key that is no byte; it keeps
// every event it was asked about.
class RowMap : public PointerMap {
 public:
  mutable std::vector<MouseClick> asked;
  int keyFor(const MouseClick& c) const override {
    asked.push_back(c);
    if (c.kind == MouseKind::kWheelUp) return scan::kPageUp;
    if (c.kind == MouseKind::kWheelDown) return scan::kPageDown;
    if (c.kind != MouseKind::kPress) return 0;
    if (c.column == 200) return 300;
    return c.row == 6 ? scan::kF1 : 0;
  }
};

// All at once, then once every wait is over.
Results settled(KeyDecoder& d, std::string_view bytes) {
  feed(d, bytes, 0);
  Results out = drain(d, 0);
  const Results late = drain(d, 10 * KeyDecoder::kSequenceDelayMs);
  out.insert(out.end(), late.begin(), late.end());
  return out;
}

// One byte at a time, each well within the wait of the one before.
Results byteByByte(KeyDecoder& d, std::string_view bytes) {
  Results out;
  long now = 0;
  for (char c : bytes) {
    feed(d, std::string_view(&c, 1), now);
    const Results r = drain(d, now);
    out.insert(out.end(), r.begin(), r.end());
    now += 5;
  }
  const Results late = drain(d, now + 10 * KeyDecoder::kSequenceDelayMs);
  out.insert(out.end(), late.begin(), late.end());
  return out;
}

std::string x10(int code, int column, int row) {
  std::string s = "\x1b[M";
  for (int v : {code, column, row}) s += static_cast<char>(v + 32);
  return s;
}

constexpr int kF1 = scan::kF1, kPgUp = scan::kPageUp, kPgDn = scan::kPageDown;

struct Case {
  const char* name;
  std::string bytes;
  Results withMap;     // a map set
  Results withoutMap;  // none: every report dropped
};

// A left click: press and release at one cell.
std::string click(int column, int row) {
  const std::string at = std::to_string(column) + ";" + std::to_string(row);
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

const Case kCases[] = {
    // A click is its press and its release: the key comes with the release, once nothing of
    // the click is left to come.
    {"SGR click on F1's row", click(16, 6), {0, kF1}, {}},
    {"SGR click elsewhere", click(16, 7), {}, {}},
    {"SGR press alone", "\x1b[<0;16;6M", {}, {}},
    {"SGR release alone", "\x1b[<0;16;6m", {}, {}},
    {"released on another cell of the same key", "\x1b[<0;16;6M\x1b[<0;39;6m", {0, kF1}, {}},
    {"released off the key", "\x1b[<0;16;6M\x1b[<0;16;7m", {}, {}},
    {"dragged and released on the key", "\x1b[<0;16;6M\x1b[<32;30;7M\x1b[<0;20;6m", {0, kF1}, {}},
    {"right press, left release", "\x1b[<2;16;6M\x1b[<0;16;6m", {}, {}},
    {"left press, right release", "\x1b[<0;16;6M\x1b[<2;16;6m", {}, {}},
    {"a second press starts anew", "\x1b[<0;16;6M\x1b[<0;16;7M\x1b[<0;16;6m", {}, {}},
    {"SGR wheel up", "\x1b[<64;40;12M", {0, kPgUp}, {}},
    {"SGR wheel down", "\x1b[<65;40;12M", {0, kPgDn}, {}},
    {"X10 click on F1's row", x10(0, 16, 6) + x10(3, 16, 6), {0, kF1}, {}},
    {"X10 press alone", x10(0, 16, 6), {}, {}},
    {"X10 wheel down", x10(65, 16, 6), {0, kPgDn}, {}},
    {"X10 with an ESC for a column", x10(0, -5, 6) + x10(3, 16, 6), {}, {}},
    {"a key that is no byte", click(200, 6), {}, {}},
    // Out of range and malformed: dropped whole, whatever the map would say.
    {"column 0", "\x1b[<0;0;6M\x1b[<0;0;6m", {}, {}},
    {"row too large", "\x1b[<0;16;10000M\x1b[<0;16;10000m", {}, {}},
    {"huge coordinate, longer than any key", "\x1b[<0;" + std::string(40, '9') + ";6M", {}, {}},
    {"two numbers", "\x1b[<0;16M", {}, {}},
    {"wrong final byte", "\x1b[<0;16;6X", {}, {}},
    // In order with the keys around them.
    {"letters around a click", "a" + click(16, 6) + "b", {'a', 0, kF1, 'b'}, {'a', 'b'}},
    {"a key typed during a click", "\x1b[<0;16;6Mx\x1b[<0;16;6m", {'x', 0, kF1}, {'x'}},
    {"page keys around clicks",
     "\x1b[6~" + click(16, 6) + "\x1b[5~" + x10(64, 1, 1) + "\x1b[A",
     {0, kPgDn, 0, kF1, 0, kPgUp, 0, kPgUp, 0, scan::kUp},
     {0, kPgDn, 0, kPgUp, 0, scan::kUp}},
    {"a report cut short by a key", "\x1b[<0;16\x1b[A", {0, scan::kUp}, {0, scan::kUp}},
    {"ESC before a click", "\x1b" + click(16, 6), {27, 0, kF1}, {27}},
};

TEST(MouseKeys, ReportsBecomeTheMapsKeysInOrder) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RowMap map;
    KeyDecoder withMap;
    withMap.setPointerMap(&map);
    EXPECT_EQ(settled(withMap, c.bytes), c.withMap);
    KeyDecoder again;
    again.setPointerMap(&map);
    EXPECT_EQ(byteByByte(again, c.bytes), c.withMap) << "byte by byte";
    KeyDecoder without;
    EXPECT_EQ(settled(without, c.bytes), c.withoutMap);
    EXPECT_EQ(byteByByte(without, c.bytes), c.withoutMap) << "byte by byte";
    without.setPointerMap(&map);
    without.setPointerMap(nullptr);
    EXPECT_EQ(settled(without, c.bytes), c.withoutMap) << "map taken away";
  }
}

TEST(MouseKeys, TheMapSeesTheReportAsSent) {
  RowMap map;
  KeyDecoder d;
  d.setPointerMap(&map);
  settled(d, "\x1b[<20;79;24M" + x10(1, 223, 2));
  ASSERT_EQ(map.asked.size(), 2u);
  EXPECT_EQ(map.asked[0], (MouseClick{MouseKind::kPress, 1, kMouseShift | kMouseCtrl, 79, 24}));
  EXPECT_EQ(map.asked[1], (MouseClick{MouseKind::kPress, 2, 0, 223, 2}));
}

TEST(MouseKeys, AReportHeldUpTooLongIsDroppedAndItsRestIsOrdinaryBytes) {
  RowMap map;
  KeyDecoder d;
  d.setPointerMap(&map);
  // Within the wait a report split across reads is whole.
  feed(d, "\x1b[<0;16", 0);
  EXPECT_TRUE(drain(d, KeyDecoder::kSequenceDelayMs - 1).empty());
  feed(d, ";6M\x1b[<0;16;6m", KeyDecoder::kSequenceDelayMs - 1);
  EXPECT_EQ(drain(d, KeyDecoder::kSequenceDelayMs), (Results{0, kF1}));
  // Past it, the start is dropped; what comes later is ordinary bytes, which the menu drops.
  feed(d, "\x1b[<0;16", 1000);
  EXPECT_TRUE(drain(d, 1000 + KeyDecoder::kSequenceDelayMs).empty());
  feed(d, ";6M", 2000);
  EXPECT_EQ(drain(d, 2000), (Results{';', '6', 'M'}));
  EXPECT_EQ(d.millisUntilResolve(2000), -1);
}

TEST(MouseKeys, AKeyThatReadsLikeTheStartOfAReportStaysThatKey) {
  // A console whose F1 is ESC [ M: its entry's key wins, and the bytes after it are keys.
  KeyDecoder d;
  RowMap map;
  d.setPointerMap(&map);
  ASSERT_TRUE(d.addSequence("\x1b[M", scan::kF1));
  EXPECT_EQ(settled(d, "\x1b[Mab"), (Results{0, kF1, 'a', 'b'}));
  EXPECT_TRUE(map.asked.empty());
}

}  // namespace
