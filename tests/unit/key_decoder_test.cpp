// The key decoder, driven by tables of {bytes, readKey results} and a clock the test controls.
#include "console/term/input/key_decoder.h"
#include "support/key_feed.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/term/input/terminfo_keys.h"
#include "console/term/terminfo/terminal_caps.h"

// Last: the terminfo header defines many short macros.
#include "support/library_terminfo.h"

namespace {

constexpr int kDelay = 30;
// A sequence that has begun waits this long (the decoder's own default).
constexpr int kSequenceDelay = KeyDecoder::kSequenceDelayMs;
// Every wait is over by then.
constexpr int kSettled = kSequenceDelay + 10 * kDelay;

// Results available right away, without waiting for the delay.
Results decodeAtOnce(KeyDecoder& d, std::string_view bytes) {
  feed(d, bytes, 0);
  return drain(d, 0);
}

// Results once everything has been resolved: fed at time 0, read well after the delays.
Results decodeSettled(KeyDecoder& d, std::string_view bytes) {
  feed(d, bytes, 0);
  Results out = drain(d, 0);
  Results late = drain(d, kSettled);
  out.insert(out.end(), late.begin(), late.end());
  return out;
}

Results ext(int code) {
  return {0, code};
}

struct Case {
  const char* name;
  std::string bytes;
  Results expected;
};

std::string printable(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\x1b') {
      out += "ESC ";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      out += "^" + std::string(1, static_cast<char>(c + 0x40)) + " ";
    } else {
      out += std::string(1, c) + " ";
    }
  }
  return out;
}

TEST(KeyDecoder, BuiltInSequencesDecodeAtOnceAndByteByByte) {
  const Case cases[] = {
      // xterm normal and application cursor keys, Home and End.
      {"up", "\x1b[A", ext(72)},
      {"down", "\x1b[B", ext(80)},
      {"right", "\x1b[C", ext(77)},
      {"left", "\x1b[D", ext(75)},
      {"home", "\x1b[H", ext(71)},
      {"end", "\x1b[F", ext(79)},
      {"app up", "\x1bOA", ext(72)},
      {"app left", "\x1bOD", ext(75)},
      {"app home", "\x1bOH", ext(71)},
      {"app end", "\x1bOF", ext(79)},
      // Function keys: SS3, tilde numbers, VT220 11..14, Linux console.
      {"F1 ss3", "\x1bOP", ext(59)},
      {"F4 ss3", "\x1bOS", ext(62)},
      {"F5", "\x1b[15~", ext(63)},
      {"F6", "\x1b[17~", ext(64)},
      {"F9", "\x1b[20~", ext(67)},
      {"F10", "\x1b[21~", ext(68)},
      {"F11", "\x1b[23~", ext(133)},
      {"F12", "\x1b[24~", ext(134)},
      {"F1 vt220", "\x1b[11~", ext(59)},
      {"F4 vt220", "\x1b[14~", ext(62)},
      {"F1 linux", "\x1b[[A", ext(59)},
      {"F5 linux", "\x1b[[E", ext(63)},
      // Editing keys and the Home/End variants.
      {"insert", "\x1b[2~", ext(82)},
      {"delete", "\x1b[3~", ext(83)},
      {"page up", "\x1b[5~", ext(73)},
      {"page down", "\x1b[6~", ext(81)},
      {"home 1~", "\x1b[1~", ext(71)},
      {"end 4~", "\x1b[4~", ext(79)},
      {"home 7~", "\x1b[7~", ext(71)},
      {"end 8~", "\x1b[8~", ext(79)},
      {"shift tab", "\x1b[Z", ext(15)},
      // xterm modifier parameter; Alt wins over Ctrl wins over Shift.
      {"shift F1", "\x1b[1;2P", ext(84)},
      {"shift F4", "\x1b[1;2S", ext(87)},
      {"ctrl F1", "\x1b[1;5P", ext(94)},
      {"alt F1", "\x1b[1;3P", ext(104)},
      {"shift F5", "\x1b[15;2~", ext(88)},
      {"ctrl F5", "\x1b[15;5~", ext(98)},
      {"alt F10", "\x1b[21;3~", ext(113)},
      {"ctrl shift F1", "\x1b[1;6P", ext(94)},
      {"ctrl alt F1", "\x1b[1;7P", ext(104)},
      {"shift alt F10", "\x1b[21;4~", ext(113)},
      {"shift F11", "\x1b[23;2~", ext(135)},
      {"shift F12", "\x1b[24;2~", ext(136)},
      {"ctrl F11", "\x1b[23;5~", ext(137)},
      {"ctrl F12", "\x1b[24;5~", ext(138)},
      {"alt F11", "\x1b[23;3~", ext(139)},
      {"alt F12", "\x1b[24;3~", ext(140)},
      {"shift up", "\x1b[1;2A", ext(72)},
      {"alt up", "\x1b[1;3A", ext(152)},
      {"ctrl left", "\x1b[1;5D", ext(115)},
      {"ctrl home", "\x1b[1;5H", ext(119)},
      {"shift page up", "\x1b[5;2~", ext(73)},
      {"ctrl page up", "\x1b[5;5~", ext(132)},
      {"alt page down", "\x1b[6;3~", ext(161)},
      {"ctrl delete", "\x1b[3;5~", ext(147)},
      // rxvt: Shift+F3..F10 as F13..F20, '$' Shift, '^' Ctrl, '@' Ctrl+Shift.
      {"rxvt shift F3", "\x1b[25~", ext(86)},
      {"rxvt shift F10", "\x1b[34~", ext(93)},
      {"rxvt shift F11", "\x1b[23$", ext(135)},
      {"rxvt shift F12", "\x1b[24$", ext(136)},
      {"rxvt ctrl F1", "\x1b[11^", ext(94)},
      {"rxvt ctrl F10", "\x1b[21^", ext(103)},
      {"rxvt ctrl F11", "\x1b[23^", ext(137)},
      {"rxvt ctrl shift F3", "\x1b[25^", ext(96)},
      {"rxvt ctrl shift F12", "\x1b[24@", ext(138)},
      {"rxvt shift up", "\x1b[a", ext(72)},
      {"rxvt ctrl left", "\x1bOd", ext(115)},
      {"rxvt shift page up", "\x1b[5$", ext(73)},
      {"rxvt ctrl page up", "\x1b[5^", ext(132)},
      {"rxvt ctrl home", "\x1b[7^", ext(119)},
      {"rxvt shift end", "\x1b[8$", ext(79)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder whole(kDelay);
    EXPECT_EQ(decodeAtOnce(whole, c.bytes), c.expected);
    EXPECT_EQ(whole.millisUntilResolve(0), -1);

    // One byte per feed, each well inside the delay of the one before.
    KeyDecoder split(kDelay);
    Results got;
    long now = 0;
    for (char b : c.bytes) {
      now += kDelay - 1;
      feed(split, std::string_view(&b, 1), now);
      Results part = drain(split, now);
      got.insert(got.end(), part.begin(), part.end());
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(KeyDecoder, OrdinaryBytesPassThroughAndNulIsExtended) {
  const Case cases[] = {
      {"letters", "ab", {'a', 'b'}},
      {"controls", "\r\t\x08\x7f", {13, 9, 8, 127}},
      {"8-bit", "\xc3\xa9", {0xc3, 0xa9}},
      {"nul", std::string("\0", 1), ext(3)},
      {"nul between", std::string("a\0b", 3), {'a', 0, 3, 'b'}},
      {"keys back to back", "\x1b[5~\x1b[6~x\x1bOP", {0, 73, 0, 81, 'x', 0, 59}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder d(kDelay);
    EXPECT_EQ(decodeAtOnce(d, c.bytes), c.expected);
  }
}

// Which results are scan codes is told with each result: a typed byte and a scan code of the
// same value stay apart, also where the scan code comes first or the result queue is cleared.
TEST(KeyDecoder, ScanCodesAreToldFromTypedBytes) {
  KeyDecoder d(kDelay);
  ASSERT_TRUE(d.addSequence("\x1b[99~", 12));
  ASSERT_EQ(feed(d, "\x0c\x1b[99~\x0c", 0), 7u);
  const std::pair<int, bool> expected[] = {{12, false}, {0, false}, {12, true}, {12, false}};
  for (const auto& [result, scanCode] : expected) {
    EXPECT_EQ(d.next(0), result);
    EXPECT_EQ(d.tookScanCode(), scanCode) << result;
  }
  feed(d, "\x1b[99~", 0);
  d.next(0);
  d.next(0);
  EXPECT_TRUE(d.tookScanCode());
  d.clear();
  EXPECT_FALSE(d.tookScanCode());
}

TEST(KeyDecoder, EscBeforeLetterOrDigitIsAlt) {
  struct AltKey {
    char key;
    int code;
  };
  const AltKey keys[] = {
      {'q', 16},  {'w', 17},  {'e', 18},  {'r', 19},  {'t', 20},  {'y', 21},
      {'u', 22},  {'i', 23},  {'o', 24},  {'p', 25},  {'a', 30},  {'s', 31},
      {'d', 32},  {'f', 33},  {'g', 34},  {'h', 35},  {'j', 36},  {'k', 37},
      {'l', 38},  {'z', 44},  {'x', 45},  {'c', 46},  {'v', 47},  {'b', 48},
      {'n', 49},  {'m', 50},  {'1', 120}, {'2', 121}, {'3', 122}, {'4', 123},
      {'5', 124}, {'6', 125}, {'7', 126}, {'8', 127}, {'9', 128}, {'0', 129},
  };
  for (const AltKey& k : keys) {
    const std::string lower = std::string("\x1b") + k.key;
    const std::string upper = std::string("\x1b") + static_cast<char>(std::toupper(k.key));
    SCOPED_TRACE(lower);
    KeyDecoder d(kDelay);
    // ESC O and ESC [ start sequences, so ESC O is settled only by the delay.
    EXPECT_EQ(decodeSettled(d, lower), ext(k.code));
    EXPECT_EQ(decodeSettled(d, upper), ext(k.code));
  }
}

// Bytes that arrive at given times; results are read after each arrival and at the end.
struct Arrival {
  std::string bytes;
  long at;
};
struct TimedCase {
  const char* name;
  std::vector<Arrival> arrivals;
  long readAt;
  Results expected;
};

// The results of bytes arriving at their times, each read as it comes, and the rest at readAt.
Results decodeArrivals(KeyDecoder& d, const std::vector<Arrival>& arrivals, long readAt) {
  Results got;
  for (const Arrival& a : arrivals) {
    feed(d, a.bytes, a.at);
    Results part = drain(d, a.at);
    got.insert(got.end(), part.begin(), part.end());
  }
  Results last = drain(d, readAt);
  got.insert(got.end(), last.begin(), last.end());
  return got;
}

TEST(KeyDecoder, TimeDecidesBetweenEscAndSequence) {
  const TimedCase cases[] = {
      {"lone ESC after the delay", {{"\x1b", 0}}, kDelay, {27}},
      {"lone ESC not before the delay", {{"\x1b", 0}}, kDelay - 1, {}},
      {"ESC then x after the delay", {{"\x1b", 0}, {"x", kDelay + 5}}, 1000, {27, 'x'}},
      {"ESC then x within the delay", {{"\x1b", 0}, {"x", kDelay - 1}}, kDelay - 1, ext(45)},
      {"ESC ESC", {{"\x1b\x1b", 0}}, 1000, {27, 27}},
      {"ESC ESC x", {{"\x1b\x1bx", 0}}, 0, {27, 0, 45}},
      {"ESC, then [A in time", {{"\x1b", 0}, {"[A", 20}}, 20, ext(72)},
      {"sequence split in three", {{"\x1b[2", 0}, {"4;", 20}, {"5~", 40}}, 40, ext(138)},
      {"ESC O settles as Alt-O", {{"\x1bO", 0}}, kSequenceDelay, ext(24)},
      {"ESC O waits as a sequence", {{"\x1bO", 0}}, kSequenceDelay - 1, {}},
      {"ESC [ alone is dropped", {{"\x1b[", 0}}, 1000, {}},
      {"ESC [ [ alone is dropped", {{"\x1b[[", 0}}, 1000, {}},
      // A link that holds up the rest of a sequence: once ESC [ or ESC O has come, the wait
      // is the longer one, counted from the last byte.
      {"F1 split by 100 ms", {{"\x1bO", 0}, {"P", 100}}, 100, ext(59)},
      {"PgDn split by 300 ms", {{"\x1b[", 0}, {"6~", 300}}, 300, ext(81)},
      {"PgDn in three, 200 ms apart", {{"\x1b[", 0}, {"6", 200}, {"~", 400}}, 400, ext(81)},
      {"F5 with the ESC alone first", {{"\x1b", 0}, {"[15~", kDelay - 1}}, 100, ext(63)},
      {"too late even so", {{"\x1b[", 0}, {"5~", kSequenceDelay + 1}}, 1000, {'5', '~'}},
      {"ESC then a slow x is two keys", {{"\x1b", 0}, {"x", 100}}, 1000, {27, 'x'}},
      {"unfinished, then a late key",
       {{"\x1b[1;", 0}, {"A", kSequenceDelay + 1}},
       kSequenceDelay + 1,
       {'A'}},
  };
  for (const TimedCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder d(kDelay);
    EXPECT_EQ(decodeArrivals(d, c.arrivals, c.readAt), c.expected);
  }
}

// A cursor position report answers a question: it is taken aside, never typed, and the keys
// around it keep their order; whole, split at every byte, late within the sequence wait, mixed
// with keys. On row 1 it is xterm's Shift-F3 and stays that key.
TEST(KeyDecoder, CursorReportsAreTakenAsideNeverAsKeys) {
  struct ReportCase {
    const char* name;
    std::vector<Arrival> arrivals;
    Results keys;
    int row, column;  // the report taken; 0: none
  };
  const ReportCase cases[] = {
      {"whole", {{"\x1b[2;4R", 0}}, {}, 2, 4},
      {"keys before, around and after",
       {{"a\x1bOP", 0}, {"\x1b[2;", 5}, {"2R", 10}, {"\x1b[6~b", 15}},
       {'a', 0, 59, 0, 81, 'b'},
       2,
       2},
      {"held up by a slow link", {{"\x1b[2", 0}, {";5", 300}, {"R", 600}}, {}, 2, 5},
      {"a key typed in the middle is after it", {{"\x1b[2;3", 0}, {"Rx", 50}}, {'x'}, 2, 3},
      {"absent", {{"xy", 0}}, {'x', 'y'}, 0, 0},
      {"row 1 is Shift-F3", {{"\x1b[1;2R", 0}}, {0, 86}, 0, 0},
      {"row 1 of another form is dropped", {{"\x1b[1;9R", 0}}, {}, 0, 0},
      {"too late: the rest is typed",
       {{"\x1b[2;", 0}, {"4R", kSequenceDelay + 1}},
       {'4', 'R'},
       0,
       0},
      {"not a report", {{"\x1b[2;4;1R\x1b[;4R\x1b[24R", 0}}, {}, 0, 0},
      {"the last of two", {{"\x1b[3;1R\x1b[2;3R", 0}}, {}, 2, 3},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder d(kDelay);
    EXPECT_EQ(decodeArrivals(d, c.arrivals, kSettled + 1000), c.keys);
    KeyDecoder::CursorReport report;
    EXPECT_EQ(d.takeCursorReport(report), c.row != 0);
    if (c.row != 0) {
      EXPECT_EQ(report.row, c.row);
      EXPECT_EQ(report.column, c.column);
    }
    EXPECT_FALSE(d.takeCursorReport(report)) << "taken once";
  }
  // Split at every byte, with keys on both sides.
  const std::string bytes = "k\x1b[12;34Rz";
  for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
    SCOPED_TRACE(cut);
    KeyDecoder d(kDelay);
    feed(d, bytes.substr(0, cut), 0);
    Results got = drain(d, 0);
    feed(d, bytes.substr(cut), 10);
    Results rest = drain(d, kSettled);
    got.insert(got.end(), rest.begin(), rest.end());
    EXPECT_EQ(got, (Results{'k', 'z'}));
    KeyDecoder::CursorReport report;
    ASSERT_TRUE(d.takeCursorReport(report));
    EXPECT_EQ(report.row, 12);
    EXPECT_EQ(report.column, 34);
  }
}

TEST(KeyDecoder, WaitingIsReportedAndBounded) {
  KeyDecoder d(kDelay);
  EXPECT_EQ(d.millisUntilResolve(0), -1);
  feed(d, "\x1b", 100);
  EXPECT_FALSE(d.hasKey(100));
  EXPECT_EQ(d.millisUntilResolve(100), kDelay);
  EXPECT_EQ(d.millisUntilResolve(110), kDelay - 10);
  d.feed(nullptr, 0, 110);  // no bytes: the wait still counts from the ESC
  EXPECT_EQ(d.millisUntilResolve(110), kDelay - 10);
  EXPECT_EQ(d.millisUntilResolve(50), kDelay);  // a clock that went back waits no longer
  EXPECT_FALSE(d.hasKey(100 + kDelay - 1));
  EXPECT_EQ(d.millisUntilResolve(100 + kDelay), 0);
  EXPECT_TRUE(d.hasKey(100 + kDelay));
  EXPECT_TRUE(d.hasKey(100 + kDelay));  // hasKey takes nothing
  EXPECT_EQ(d.next(100 + kDelay), 27);
  EXPECT_EQ(d.millisUntilResolve(100 + kDelay), -1);
}

TEST(KeyDecoder, GarbageIsDroppedAndNeverTyped) {
  const Case cases[] = {
      {"unknown CSI", "\x1b[99;99xa", {'a'}},
      {"unknown SS3", "\x1bOzb", {'b'}},
      {"paste start", "\x1b[200~hi", {'h', 'i'}},
      {"focus report", "\x1b[I\x1b[O", {}},
      {"unknown with intermediate", "\x1b[1 qc", {'c'}},
      {"unknown Linux-style", "\x1b[[Zd", {'d'}},
      {"unknown rxvt-style", "\x1b[99$f", {'f'}},
      {"Linux-style cut short", "\x1b[[\r", {13}},
      {"cut short by ESC", "\x1b[1;2\x1b[A", ext(72)},
      {"cut short by Enter", "\x1b[12\r", {13}},
      {"cut short by NUL", std::string("\x1b[3\0", 4), ext(3)},
      {"ESC O cut short", "\x1bO\x01", {0, 24, 1}},
      {"ESC then punctuation", "\x1b;", {27, ';'}},
      {"ESC then NUL", std::string("\x1b\0", 2), {27, 0, 3}},
      {"very long CSI", "\x1b[" + std::string(100, '1') + "~e", {'e'}},
      {"very long unfinished CSI", "\x1b[" + std::string(100, ';'), {}},
      {"long CSI cut short", "\x1b[" + std::string(40, '2') + "\x1b[B", ext(80)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder d(kDelay);
    EXPECT_EQ(decodeSettled(d, c.bytes), c.expected);
    EXPECT_EQ(d.millisUntilResolve(kSettled), -1);
  }
}

// Every scan code the decoder can give, for checking results of random input.
std::set<int> possibleScanCodes() {
  std::set<int> codes = {3, 15};
  for (int c = 16; c <= 25; ++c) codes.insert(c);
  for (int c = 30; c <= 38; ++c) codes.insert(c);
  for (int c = 44; c <= 50; ++c) codes.insert(c);
  for (int c = 59; c <= 68; ++c) codes.insert(c);
  for (int c : {71, 72, 73, 75, 77, 79, 80, 81, 82, 83}) codes.insert(c);
  for (int c = 84; c <= 113; ++c) codes.insert(c);
  for (int c = 115; c <= 119; ++c) codes.insert(c);
  for (int c = 120; c <= 141; ++c) codes.insert(c);
  for (int c : {145, 146, 147, 151, 152, 153, 155, 157, 159, 160, 161, 162, 163}) codes.insert(c);
  return codes;
}

TEST(KeyDecoder, RandomInputGivesWellFormedResultsAndRecovers) {
  const std::set<int> codes = possibleScanCodes();
  const std::string pieces[] = {
      "\x1b", "\x1b[", "\x1bO",  "\x1b[[",   "[",        "O",  ";",
      "1",    "5",     "~",      "$",        "^",        "@",  "A",
      "P",    "x",     "\x1b[1", "\x1b[1;5", "\x1b[15;", "\r", std::string("\0", 1)};
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    KeyDecoder d(kDelay);
    Results got;
    long now = 0;
    const int feeds = 1 + static_cast<int>(rng() % 30);
    for (int i = 0; i < feeds; ++i) {
      std::string chunk;
      const int parts = 1 + static_cast<int>(rng() % 6);
      for (int p = 0; p < parts; ++p) {
        if (rng() % 3 == 0) {
          chunk += static_cast<char>(rng() % 256);
        } else {
          chunk += pieces[rng() % std::size(pieces)];
        }
      }
      now += static_cast<long>(rng() % (2 * kDelay));
      ASSERT_EQ(feed(d, chunk, now), chunk.size());
      Results part = drain(d, now);
      got.insert(got.end(), part.begin(), part.end());
    }
    Results tail = drain(d, now + kSequenceDelay);
    got.insert(got.end(), tail.begin(), tail.end());
    SCOPED_TRACE(round);

    // Every 0 is followed by a scan code the decoder knows.
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_GE(got[i], 0);
      ASSERT_LE(got[i], 255);
      if (got[i] == 0) {
        ASSERT_LT(i + 1, got.size());
        EXPECT_EQ(codes.count(got[i + 1]), 1u) << got[i + 1];
        ++i;
      }
    }
    // Nothing is left hanging, and the next key decodes normally.
    EXPECT_EQ(d.millisUntilResolve(now + kSequenceDelay), -1);
    feed(d, "\x1b[6~", now + kSettled);
    EXPECT_EQ(drain(d, now + kSettled), ext(81));
  }
}

TEST(KeyDecoder, FloodIsTakenOnlyAsFarAsThereIsRoom) {
  KeyDecoder d(kDelay);
  const std::string flood(5000, 'k');
  std::size_t taken = 0;
  std::size_t results = 0;
  while (taken < flood.size()) {
    const std::size_t n = feed(d, std::string_view(flood).substr(taken), 0);
    ASSERT_GT(n, 0u);
    ASSERT_LE(n, flood.size() - taken);
    taken += n;
    EXPECT_EQ(d.room() == 0 || taken == flood.size(), true);
    results += drain(d, 0).size();
  }
  EXPECT_EQ(results, flood.size());

  // Extended keys are never split by a full queue.
  KeyDecoder full(kDelay);
  while (feed(full, std::string(1, '\0'), 0) == 1) {
  }
  Results got = drain(full, 0);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.size() % 2, 0u);
}

TEST(KeyDecoder, KeysTypedAheadPastAFullQueueComeOutWholeInOrderWithTheirTimes) {
  // Nothing is read while keys arrive, each at its own moment, until the decoder has no room:
  // then one result is read and the bytes it did not take are offered again, as the terminal
  // host does. A sequence may be cut anywhere by the full queue.
  const struct {
    std::string_view bytes;
    Results results;
  } keys[] = {{"a", {'a'}},
              {"\x1b[1;5A", ext(141)},
              {"\x1b[6~", ext(81)},
              {std::string_view("\0", 1), ext(3)},
              {"\x1bOP", ext(59)}};
  KeyDecoder d(kDelay);
  Results expected, got;
  std::vector<long> expectedTimes, gotTimes;
  const auto readOne = [&](long now) {
    const int r = d.next(now);
    ASSERT_GE(r, 0);
    got.push_back(r);
    gotTimes.push_back(d.keyTimeMs());
  };
  bool full = false;
  for (long at = 0; at < 500; ++at) {
    const auto& key = keys[at % std::size(keys)];
    expected.insert(expected.end(), key.results.begin(), key.results.end());
    expectedTimes.insert(expectedTimes.end(), key.results.size(), at);
    std::size_t taken = feed(d, key.bytes, at);
    while (taken < key.bytes.size()) {
      full = true;
      readOne(at);
      taken += feed(d, key.bytes.substr(taken), at);
    }
  }
  while (d.hasKey(500)) readOne(500);
  EXPECT_TRUE(full);
  EXPECT_EQ(got, expected);
  EXPECT_EQ(gotTimes, expectedTimes);
}

TEST(KeyDecoder, ClearDropsHeldBytesAndResults) {
  KeyDecoder d(kDelay);
  feed(d, "abc\x1b[1", 0);
  d.clear();
  EXPECT_FALSE(d.hasKey(1000));
  EXPECT_EQ(d.millisUntilResolve(1000), -1);
  // The dropped sequence start does not swallow what comes next.
  feed(d, "~z", 1000);
  EXPECT_EQ(drain(d, 1000), Results({'~', 'z'}));
}

TEST(KeyDecoder, AddedSequencesWinAndBadOnesAreRefused) {
  KeyDecoder d(kDelay);
  const std::size_t builtIn = d.sequenceCount();
  EXPECT_TRUE(d.addSequence("\x1b[5~", 81));  // re-mapped, not added twice
  EXPECT_EQ(d.sequenceCount(), builtIn);
  EXPECT_EQ(decodeAtOnce(d, "\x1b[5~"), ext(81));

  EXPECT_TRUE(d.addSequence("\x1bq", 59));  // an entry's own ESC-letter string beats Alt
  EXPECT_EQ(decodeAtOnce(d, "\x1bq"), ext(59));

  // Longest match first: a sequence that is the start of another waits for the delay.
  EXPECT_TRUE(d.addSequence("\x1bqq", 60));
  EXPECT_EQ(decodeAtOnce(d, "\x1bqq"), ext(60));
  EXPECT_EQ(decodeAtOnce(d, "\x1bq"), Results{});
  EXPECT_EQ(drain(d, kDelay), ext(59));
  EXPECT_EQ(decodeAtOnce(d, "\x1bqz"), Results({0, 59, 'z'}));

  EXPECT_FALSE(d.addSequence("", 1));
  EXPECT_FALSE(d.addSequence("\x1b", 1));
  EXPECT_FALSE(d.addSequence("\x7f", 83));  // a single byte stays an ordinary key
  EXPECT_FALSE(d.addSequence("\x1b[" + std::string(20, '1') + "~", 1));
  EXPECT_EQ(decodeAtOnce(d, "\x7f"), Results({127}));

  // A full table refuses more without harm.
  int added = 0;
  for (int i = 0; i < 2000 && d.addSequence("\x1b[9" + std::to_string(i) + "z", 1); ++i) ++added;
  EXPECT_EQ(d.sequenceCount(), KeyDecoder::kTableCapacity);
  EXPECT_FALSE(d.addSequence("\x1b[77777z", 1));
  EXPECT_EQ(decodeAtOnce(d, "\x1b[90z"), ext(1));
}

TEST(TerminfoKeys, EachEntrysOwnStringsDecode) {
  struct Cap {
    const char* name;
    int code;
  };
  const Cap caps[] = {
      {"kf1", 59},   {"kf2", 60},   {"kf3", 61},   {"kf4", 62},   {"kf5", 63},   {"kf6", 64},
      {"kf7", 65},   {"kf8", 66},   {"kf9", 67},   {"kf10", 68},  {"kf11", 133}, {"kf12", 134},
      {"kpp", 73},   {"knp", 81},   {"khome", 71}, {"kend", 79},  {"kich1", 82}, {"kdch1", 83},
      {"kcuu1", 72}, {"kcud1", 80}, {"kcub1", 75}, {"kcuf1", 77},
  };
  // sun and cons25 send keys that no built-in sequence covers.
  for (const char* term : {"xterm-256color", "tmux-256color", "screen", "linux", "rxvt-unicode",
                           "vt220", "sun", "cons25"}) {
    SCOPED_TRACE(term);
    LibraryEntry library(term);
    const TerminfoEntry entry(term);
    if (!library.ok() || !entry.loaded()) {
      ADD_FAILURE() << "no terminfo entry " << term;
      continue;
    }
    KeyDecoder d(kDelay);
    addTerminfoKeys(entry, d);
    int found = 0;
    for (const Cap& cap : caps) {
      const char* s = LibraryEntry::string(cap.name);
      if (s == nullptr) continue;  // vt220 has no kf5, for one
      SCOPED_TRACE(std::string(cap.name) + " = " + printable(s));
      ++found;
      if (s[0] == '\x1b') {
        EXPECT_EQ(decodeAtOnce(d, s), ext(cap.code));
      } else {
        EXPECT_EQ(decodeAtOnce(d, s), Results(s, s + std::strlen(s)));  // sun's kdch1 is DEL
      }
    }
    EXPECT_NE(LibraryEntry::string("kf1"), nullptr);
    EXPECT_NE(LibraryEntry::string("kpp"), nullptr);
    EXPECT_NE(LibraryEntry::string("knp"), nullptr);
    EXPECT_GE(found, 18);
    EXPECT_EQ(decodeAtOnce(d, "\x1bx"), ext(45));
    EXPECT_EQ(decodeAtOnce(d, "\x1bX"), ext(45));
  }
}

TEST(TerminfoKeys, HigherFunctionKeysFollowTheEntrysLayout) {
  struct Higher {
    const char* term;
    const char* cap;
    int code;
  };
  const Higher cases[] = {
      // Groups of twelve: Shift, Ctrl, Ctrl+Shift, Alt.
      {"xterm-256color", "kf13", 84},
      {"xterm-256color", "kf22", 93},
      {"xterm-256color", "kf23", 135},
      {"xterm-256color", "kf25", 94},
      {"xterm-256color", "kf36", 138},
      {"xterm-256color", "kf37", 94},
      {"xterm-256color", "kf49", 104},
      {"xterm-256color", "kf58", 113},
      {"xterm-256color", "kf60", 140},
      {"tmux-256color", "kf17", 88},
      // F13..F20 are Shift+F3..F10.
      {"linux", "kf13", 86},
      {"linux", "kf20", 93},
      {"rxvt-unicode", "kf13", 86},
      {"rxvt-unicode", "kf16", 89},
      {"vt220", "kf17", 90},
      {"cons25", "kf13", 84},
      {"cons25", "kf14", 85},  // ESC [ Z, Shift-Tab elsewhere
  };
  for (const Higher& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + c.cap);
    LibraryEntry library(c.term);
    const TerminfoEntry entry(c.term);
    if (!library.ok() || !entry.loaded()) {
      ADD_FAILURE() << "no terminfo entry " << c.term;
      continue;
    }
    KeyDecoder d(kDelay);
    addTerminfoKeys(entry, d);
    const char* s = LibraryEntry::string(c.cap);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(decodeAtOnce(d, s), ext(c.code));
  }
}

TEST(TerminfoKeys, EntryStringThatStartsAnotherWaitsForTheDelay) {
  const TerminfoEntry entry("cons25");
  ASSERT_TRUE(entry.loaded());
  KeyDecoder d(kDelay);
  addTerminfoKeys(entry, d);
  // cons25's kf42 (Ctrl+Shift+F6) is ESC [ [, the start of the Linux console's F1.
  EXPECT_EQ(decodeAtOnce(d, "\x1b[[A"), ext(59));
  EXPECT_EQ(decodeAtOnce(d, "\x1b[["), Results{});
  EXPECT_EQ(drain(d, kSequenceDelay - 1), Results{}) << "a begun sequence waits the longer delay";
  EXPECT_EQ(drain(d, kSequenceDelay), ext(99));
}

TEST(TerminfoKeys, NoEntryAddsNothing) {
  for (const char* term : {static_cast<const char*>(nullptr), "", "no-such-terminal"}) {
    const TerminfoEntry entry(term);
    KeyDecoder d(kDelay);
    const std::size_t builtIn = d.sequenceCount();
    addTerminfoKeys(entry, d);
    EXPECT_EQ(d.sequenceCount(), builtIn);
  }
}

}  // namespace
