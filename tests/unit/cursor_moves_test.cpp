// The cursor-move cost model: for each start, target and set of capabilities, the bytes of the
// cheapest move, and a cost that is what the terminal receives.
#include "console/term/output/cursor_moves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Appends, so the bytes compare the same whether the buffer hands them over in one piece or
// several.
struct StringSink : OutputSink {
  std::string out;
  void write(const char* data, std::size_t size) override { out.append(data, size); }
};

// The ANSI defaults have cup, cuf, cub, cuu, cud, BS, CR and LF, and no hpa, vpa or ri.
using Changes = std::vector<std::pair<Cap, std::string_view>>;
const Changes kAnsi = {};
// %i adds one to the parameters, which turns the 0-based positions of the tests into the
// terminal's 1-based ones: column 3 is sent as "\x1b[4G".
const Changes kHpaVpa = {{Cap::kHpa, "\x1b[%i%p1%dG"}, {Cap::kVpa, "\x1b[%i%p1%dd"}};
const Changes kHpaWithoutCuf = {{Cap::kHpa, "\x1b[%i%p1%dG"}, {Cap::kCuf, ""}};
// An empty string takes a capability away. What is left for moving is cup, CR, LF and BS.
const Changes kCupOnly = {{Cap::kCuf, ""}, {Cap::kCub, ""}, {Cap::kCuu, ""}, {Cap::kCud, ""}};
const Changes kReverseIndex = {{Cap::kRi, "\x1bM"}};
// The ANSI cup said another way, so that it goes through tparm.
const Changes kOtherCup = {{Cap::kCup, "\x1b[%i%p1%{0}%+%d;%p2%dH"}};

struct MoveCase {
  const char* name;
  const Changes& caps;
  std::optional<CursorPosition> from;  // none: where the cursor is is not known
  CursorPosition to;
  std::string_view bytes;
  // Last and with a default, so that only the case that needs it has to name it.
  bool lineFeedReturns = false;
};

// The wanted bytes follow from counting. Five left is 4 bytes as "\x1b[5D" against 5 backspaces,
// while two left is 2 backspaces. From {2, 12} to {5, 10}, "\x1b[3B" and two backspaces make 6
// bytes against 7 for "\x1b[6;11H"; from {0, 0} to {20, 70} the absolute move takes 8 and the two
// relative ones 10.
TEST(CursorMoves, TheCheapestMoveForEachTerminal) {
  const MoveCase cases[] = {
      {"unknown position: absolute", kAnsi, std::nullopt, {4, 9}, "\x1b[5;10H"},
      {"unknown position, cup through tparm", kOtherCup, std::nullopt, {4, 9}, "\x1b[5;10H"},
      {"nowhere to go", kAnsi, CursorPosition{4, 9}, {4, 9}, ""},
      {"one right", kAnsi, CursorPosition{3, 10}, {3, 11}, "\x1b[C"},
      {"twelve right", kAnsi, CursorPosition{3, 10}, {3, 22}, "\x1b[12C"},
      {"two left: backspaces", kAnsi, CursorPosition{3, 10}, {3, 8}, "\b\b"},
      {"five left: more than four backspaces", kAnsi, CursorPosition{3, 10}, {3, 5}, "\x1b[5D"},
      {"to the first column", kAnsi, CursorPosition{3, 40}, {3, 0}, "\r"},
      {"one left of the first column: CR, then right",
       kAnsi,
       CursorPosition{5, 70},
       {5, 1},
       "\r\x1b[C"},
      {"next row's start", kAnsi, CursorPosition{3, 30}, {4, 0}, "\r\n"},
      {"next row's start, the output adds the CR",
       kAnsi,
       CursorPosition{3, 30},
       {4, 0},
       "\n",
       true},
      {"next row, then right", kAnsi, CursorPosition{9, 30}, {10, 5}, "\r\n\x1b[5C"},
      {"one up", kAnsi, CursorPosition{9, 30}, {8, 30}, "\x1b[A"},
      {"one up with a reverse index", kReverseIndex, CursorPosition{9, 30}, {8, 30}, "\x1bM"},
      {"two up: the reverse index moves one row only",
       kReverseIndex,
       CursorPosition{9, 30},
       {7, 30},
       "\x1b[2A"},
      {"down and right: the absolute move is shorter",
       kAnsi,
       CursorPosition{0, 0},
       {20, 70},
       "\x1b[21;71H"},
      {"down and left: relative", kAnsi, CursorPosition{2, 12}, {5, 10}, "\x1b[3B\b\b"},
      {"far left: hpa", kHpaVpa, CursorPosition{5, 70}, {5, 3}, "\x1b[4G"},
      {"far up: vpa", kHpaVpa, CursorPosition{20, 5}, {2, 5}, "\x1b[3d"},
      {"next row, then hpa where there is no cuf",
       kHpaWithoutCuf,
       CursorPosition{9, 30},
       {10, 8},
       "\r\n\x1b[9G"},
      {"cup only: a step right is absolute",
       kCupOnly,
       CursorPosition{3, 10},
       {3, 12},
       "\x1b[4;13H"},
      {"cup only: the next row's start is still a line feed",
       kCupOnly,
       CursorPosition{3, 10},
       {4, 0},
       "\r\n"},
  };
  for (const MoveCase& c : cases) {
    // Every case starts from fresh defaults, so the changes of one do not reach the next.
    TerminalCaps caps = TerminalCaps::ansi();
    for (const auto& [cap, s] : c.caps) caps.set(cap, s);
    CursorMoves moves(caps);
    moves.setLineFeedReturns(c.lineFeedReturns);
    // Without a known start no relative move can be right, so only the absolute one is asked for.
    const CursorMove move = c.from ? moves.cheapest(*c.from, c.to) : moves.absolute(c.to);
    StringSink sink;
    {
      FrameBuffer out(sink);
      moves.write(move, out);
      // The frame must be flushed before the sink is read below.
      out.flush();
    }
    EXPECT_EQ(sink.out, c.bytes) << c.name;
    // The cost is what reaches the terminal, the CR its output adds to a line feed included.
    std::size_t received = sink.out.size();
    // Each line feed counts as two bytes here: the case that sends "\n" alone must cost 2, as much
    // as "\r\n" costs where the output adds nothing.
    if (c.lineFeedReturns) received += std::count(sink.out.begin(), sink.out.end(), '\n');
    EXPECT_EQ(static_cast<std::size_t>(move.bytes), received) << c.name;
  }
}

// The changes to caps add up from step to step, and a new CursorMoves is made for each question so
// that it answers for the capabilities as they stand then.
TEST(CursorMoves, ShortMovesFollowTheCapabilities) {
  TerminalCaps caps = TerminalCaps::ansi();
  EXPECT_TRUE(CursorMoves(caps).hasShortMovesRight());
  EXPECT_TRUE(CursorMoves(caps).hasShortStepsUpAndBack());
  // Without cuf and cuu, and with no hpa or ri in the defaults, both answers turn to false.
  caps.set(Cap::kCuf, "").set(Cap::kCuu, "");
  EXPECT_FALSE(CursorMoves(caps).hasShortMovesRight());
  EXPECT_FALSE(CursorMoves(caps).hasShortStepsUpAndBack());
  // Either gap can be filled another way: hpa serves for moves to the right, ri for the step up.
  caps.set(Cap::kHpa, "\x1b[%i%p1%dG").set(Cap::kRi, "\x1bM");
  EXPECT_TRUE(CursorMoves(caps).hasShortMovesRight());
  EXPECT_TRUE(CursorMoves(caps).hasShortStepsUpAndBack());
  // The step back now takes the three bytes of "\x1b[D" and no longer counts as short, although ri
  // still gives a short step up: the answer needs both.
  caps.set(Cap::kCub1, "\x1b[D");
  EXPECT_FALSE(CursorMoves(caps).hasShortStepsUpAndBack());
}

}  // namespace
