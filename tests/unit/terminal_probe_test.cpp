// The start-up probe on a real pseudo-terminal, the test typing the terminal's answer: what each
// answer proves is used (the repeat, UTF-8 glyphs in the C locale), the answer is never a key
// and the keys around it keep their order, and a missing answer holds the first frame only for a
// short while.
#include "console/term/host/terminal_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "console/model/screen.h"
#include "console/term/host/terminal_host.h"
#include "support/pseudo_terminal.h"

namespace {

constexpr std::string_view kProbe = "\x1b[2;1H\xc3\xa9\x1b[2b\x1b[6n";
// An entry with rep (and bce and ech, so that the blanks are erased).
constexpr const char* kTerm = "xterm-256color";

class ProbeTest : public PseudoTerminalTest {
 protected:
  void SetUp() override {
    PseudoTerminalTest::SetUp();
    // Runs the menu's renderer has work for: a double line and a letter, ten of each.
    for (int column = 1; column <= 10; ++column) {
      screen.setCell(column, 3, Cell{0xCD, 0x1F});
      screen.setCell(column, 4, Cell{'x', 0x1F});
    }
  }
  // Shows the screen until a frame goes out: keys typed ahead hold a frame back a short while.
  std::string frame(TerminalHost& host) {
    std::string out;
    for (int i = 0; i < 100 && out.empty(); ++i) {
      host.show(screen);
      out = output();
    }
    return out;
  }
  Screen screen{0x1F};
};

TEST(ProbeAnswer, TheColumnTellsTheFourCasesApart) {
  using Repeat = Renderer::Repeat;
  const struct {
    int row, column;
    bool known, utf8;
    Repeat repeat;
  } cases[] = {
      {2, 4, true, true, Repeat::kAll},          {2, 2, true, true, Repeat::kNone},
      {2, 5, true, false, Repeat::kSingleByte},  {2, 3, true, false, Repeat::kNone},
      {2, 1, false, false, Repeat::kSingleByte}, {2, 6, false, false, Repeat::kSingleByte},
      {3, 4, false, false, Repeat::kSingleByte},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << ";" << c.column);
    const ProbeAnswer a = readProbeAnswer(c.row, c.column);
    EXPECT_EQ(a.known, c.known);
    EXPECT_EQ(a.utf8, c.utf8);
    EXPECT_EQ(a.repeat, c.repeat);
  }
}

TEST(ProbeAnswer, OnlyATerminalThatCanAnswerIsAsked) {
  for (const char* term : {static_cast<const char*>(nullptr), "", "dumb"}) {
    const TerminfoEntry entry(term);
    EXPECT_FALSE(terminalCanAnswer(term, entry, TerminalCaps::fromTerminfo(entry)))
        << (term ? term : "unset");
  }
  // A terminal type without an entry is taken as ANSI, which can answer.
  for (const char* term : {"xterm-256color", "tmux-256color", "no-such-terminal-anywhere"}) {
    const TerminfoEntry entry(term);
    EXPECT_TRUE(terminalCanAnswer(term, entry, TerminalCaps::fromTerminfo(entry))) << term;
  }
}

// Each answer, typed before the first frame (a local terminal answers within a millisecond),
// with a key on each side of it: the frame uses what it proves.
TEST_F(ProbeTest, EachAnswerIsUsedByTheFirstFrame) {
  const struct {
    const char* name;
    std::string answer;
    bool cLocale;
    std::string_view line, letters;  // how the runs go out
  } cases[] = {
      {"UTF-8 and a repeat of it", "\x1b[2;4R", true, "\xe2\x95\x90\x1b[9b", "x\x1b[9b"},
      {"UTF-8, no repeat", "\x1b[2;2R", true,
       "\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90", "xxxxxxxxxx"},
      // Where the glyphs stay ASCII, the line goes out in the entry's line-drawing set.
      {"8-bit and a repeat", "\x1b[2;5R", true, "\x1b(0q\x1b[9b", "x\x1b[9b"},
      {"8-bit, no repeat", "\x1b[2;3R", true, "\x1b(0qqqqqqqqqq", "xxxxxxxxxx"},
      {"an explicit locale keeps its glyphs", "\x1b[2;4R", false, "\x1b(0q\x1b[9b", "x\x1b[9b"},
      {"no answer: single bytes repeated", "", true, "\x1b(0q\x1b[9b", "x\x1b[9b"},
      {"a report on row 1 is a key", "\x1b[1;2R", true, "\x1b(0q\x1b[9b", "x\x1b[9b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalHost host;
    ASSERT_FALSE(host.start(slave_, slave_,
                            TerminalOptions{.term = kTerm,
                                            .glyphs = GlyphTable::ascii(),
                                            .utf8WhereTheTerminalDecodesIt = c.cLocale}));
    type("a" + c.answer + "b");
    const std::string out = frame(host);
    EXPECT_TRUE(out.starts_with(kProbe)) << "the probe goes first, then the frame over it";
    EXPECT_NE(out.find("\x1b[H\x1b[2J", kProbe.size()), std::string::npos);
    EXPECT_NE(out.find(c.line), std::string::npos);
    EXPECT_NE(out.find(c.letters), std::string::npos);
    EXPECT_EQ(host.takeKey(), 'a');
    if (c.answer == "\x1b[1;2R") {
      EXPECT_EQ(host.takeKey(), 0);
      EXPECT_EQ(host.takeKey(), 86);
    }
    EXPECT_EQ(host.takeKey(), 'b');
    EXPECT_EQ(host.takeKey(), -1) << "the answer is never a key";
    host.restoreTerminal();
    output();  // the resets at the end
  }
}

// An answer that comes after the first frame is used from the next one on; the glyphs it makes
// UTF-8 redraw the whole screen.
TEST_F(ProbeTest, ALateAnswerCountsFromTheNextFrame) {
  TerminalHost host;
  ASSERT_FALSE(host.start(
      slave_, slave_,
      TerminalOptions{
          .term = kTerm, .glyphs = GlyphTable::ascii(), .utf8WhereTheTerminalDecodesIt = true}));
  const auto before = std::chrono::steady_clock::now();
  host.show(screen);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2))
      << "the first frame waits a short while only";
  EXPECT_NE(output().find("\x1b(0q\x1b[9b"), std::string::npos);
  type("z\x1b[2;4R");
  EXPECT_TRUE(host.keyWaiting());
  EXPECT_EQ(host.takeKey(), 'z');
  EXPECT_FALSE(host.keyWaiting());
  host.show(screen);
  const std::string out = output();
  EXPECT_NE(out.find("\x1b[H\x1b[2J"), std::string::npos) << "a full redraw";
  EXPECT_NE(out.find("\xe2\x95\x90\x1b[9b"), std::string::npos);
  EXPECT_EQ(out.find(kProbe), std::string::npos) << "asked once";
  host.restoreTerminal();
}

TEST_F(ProbeTest, NotAskedWhereNoAnswerCanCome) {
  const TerminalOptions cases[] = {
      {.term = nullptr},
      {.term = "dumb"},
      {.leaveKeysQueued = true, .term = kTerm},  // its keys stay queued for the next reader
  };
  for (const TerminalOptions& options : cases) {
    TerminalHost host;
    ASSERT_FALSE(host.start(slave_, slave_, options));
    host.show(screen);
    EXPECT_EQ(output().find("\x1b[6n"), std::string::npos);
    host.restoreTerminal();
    output();
  }
}

}  // namespace
