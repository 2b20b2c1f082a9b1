// The capability table: the ANSI defaults, padding removal, and entries read from the terminfo
// database on this machine.
#include "console/term/terminfo/terminal_caps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalCaps, AnsiDefaults) {
  TerminalCaps caps = TerminalCaps::ansi();
  const struct {
    Cap cap;
    std::string_view text;
  } cases[] = {
      {Cap::kBlink, "\x1b[5m"},   {Cap::kBold, "\x1b[1m"},    {Cap::kSgr0, "\x1b[m"},
      {Cap::kCivis, "\x1b[?25l"}, {Cap::kCnorm, "\x1b[?25h"}, {Cap::kClear, "\x1b[H\x1b[2J"},
      {Cap::kEl, "\x1b[K"},       {Cap::kBel, "\x07"},
  };
  for (const auto& c : cases) EXPECT_EQ(caps.get(c.cap), c.text) << capName(c.cap);
  EXPECT_EQ(caps.colors(), 8);
  EXPECT_FALSE(caps.brightColors());
  EXPECT_FALSE(caps.lastCellScrolls());
  EXPECT_EQ(caps.cursorTo(0, 0), "\x1b[1;1H");
  EXPECT_EQ(caps.cursorTo(24, 79), "\x1b[25;80H");
  EXPECT_EQ(caps.foreground(0), "\x1b[30m");
  EXPECT_EQ(caps.foreground(7), "\x1b[37m");
  EXPECT_EQ(caps.foreground(9), "\x1b[91m");
  EXPECT_EQ(caps.foreground(15), "\x1b[97m");
  EXPECT_EQ(caps.background(4), "\x1b[44m");
  EXPECT_TRUE(TerminalCaps::ansi(16).brightColors());
}

TEST(TerminalCaps, PaddingIsRemoved) {
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
      {"\x1b[%i%p1%d;%p2%dH$<5>", "\x1b[%i%p1%d;%p2%dH"},
      {"a$<2*/>b$<1.5>c", "abc"},
      {"$<>", "$<>"},
      {"$<x>", "$<x>"},
      {"cost $5", "cost $5"},
      {"$<12", "$<12"},
  };
  for (const auto& c : cases) EXPECT_EQ(removePadding(c.in), c.out) << c.in;
}

TEST(TerminalCaps, StringParametersAreRefused) {
  const struct {
    std::string_view format;
    bool numbers;
  } cases[] = {
      {"\x1b[%i%p1%d;%p2%dH", true},
      {"\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m", true},
      {"%p1%c\x1b[%p2%{1}%-%db", true},
      {"%p1%02d%p2%:-3d%p1%#x%p1%.2o", true},
      {"100%% sure, %'s' %{115} %Ps%gs %p1%-s", true},  // none of these takes a string
      {"\x1b[%i%p1%s;%p2%dH", false},
      {"\x1b[3%p1%lm", false},
      {"%p1%5s", false},
      {"%p1%:-10s", false},
      {"%p1%:-:s", false},  // a second ':' among the flags
      {"%p1%#:-10s", false},
      {"%p1%-:s", true},  // a subtraction, then text
      {"%p1%.3s", false},
      {"%p1% s", false},
      {"%'%'%p1%s", false},
      {"%p1%d%s", false},
      {"%{1000x%p1%s", false},  // a number constant never closed
      {"%'%s'", false},
      {"%p%s", false},
      {"%", true},
      {"%:", true},
  };
  for (const auto& c : cases) EXPECT_EQ(takesNumbersOnly(c.format), c.numbers) << c.format;
}

TEST(TerminalCaps, UnknownOrMissingTermFallsBackToAnsi) {
  for (const char* term : {"no-such-terminal-anywhere", "", static_cast<const char*>(nullptr)}) {
    TerminfoEntry entry(term);
    EXPECT_FALSE(entry.loaded());
    TerminalCaps caps = TerminalCaps::fromTerminfo(entry);
    for (int i = 0; i < kCapCount; ++i) EXPECT_FALSE(caps.fromEntry(static_cast<Cap>(i)));
    EXPECT_EQ(caps.cursorTo(2, 3), "\x1b[3;4H");
    EXPECT_EQ(caps.colors(), 8);
    EXPECT_FALSE(caps.backColorErase());
    EXPECT_FALSE(caps.has(Cap::kRep))
        << "no repeat, erase of a run or absolute column unless known";
    EXPECT_FALSE(caps.has(Cap::kEch));
    EXPECT_FALSE(caps.has(Cap::kHpa));
    EXPECT_TRUE(caps.has(Cap::kCivis));
  }
}

TEST(TerminalCaps, EntriesFromTheDatabase) {
  {
    TerminfoEntry entry("xterm-256color");
    if (!entry.loaded()) GTEST_SKIP() << "no xterm-256color entry here";
    TerminalCaps caps = TerminalCaps::fromTerminfo(entry);
    EXPECT_TRUE(caps.fromEntry(Cap::kCup));
    EXPECT_EQ(caps.colors(), 256);
    EXPECT_TRUE(caps.brightColors());
    EXPECT_EQ(caps.cursorTo(4, 9), "\x1b[5;10H");
    EXPECT_EQ(caps.foreground(9), "\x1b[91m");
    EXPECT_EQ(caps.background(2), "\x1b[42m");
    EXPECT_FALSE(caps.lastCellScrolls());
  }
  {
    // Padded strings, no colours and no cursor hiding: padding goes, and what the entry lacks
    // is not sent; only the strings nothing works without keep their defaults.
    TerminfoEntry entry("vt100");
    if (!entry.loaded()) GTEST_SKIP() << "no vt100 entry here";
    TerminalCaps caps = TerminalCaps::fromTerminfo(entry);
    EXPECT_EQ(caps.cursorTo(0, 0), "\x1b[1;1H");
    EXPECT_EQ(caps.get(Cap::kClear), "\x1b[H\x1b[J");
    EXPECT_FALSE(caps.fromEntry(Cap::kSetaf));
    EXPECT_EQ(caps.foreground(1), "");
    EXPECT_EQ(caps.background(1), "");
    EXPECT_EQ(caps.colors(), 0);
    EXPECT_FALSE(caps.has(Cap::kCivis));
    EXPECT_FALSE(caps.has(Cap::kCnorm));
    EXPECT_FALSE(caps.has(Cap::kEch));
    EXPECT_FALSE(caps.backColorErase());
    EXPECT_EQ(caps.get(Cap::kBold), "\x1b[1m");
    EXPECT_EQ(caps.get(Cap::kCsr), "\x1b[%i%p1%d;%p2%dr");
    EXPECT_EQ(caps.get(Cap::kCr), "\r");
  }
  {
    // What the renderer's erases, repeats, moves and resets use.
    TerminfoEntry entry("xterm-256color");
    TerminalCaps caps = TerminalCaps::fromTerminfo(entry);
    EXPECT_TRUE(caps.backColorErase());
    EXPECT_EQ(caps.get(Cap::kEch), "\x1b[%p1%dX");
    EXPECT_EQ(caps.get(Cap::kRep), "%p1%c\x1b[%p2%{1}%-%db");
    EXPECT_EQ(caps.get(Cap::kHpa), "\x1b[%i%p1%dG");
    EXPECT_EQ(caps.expand(Cap::kCsr, 0, 24), "\x1b[1;25r");
    EXPECT_EQ(caps.get(Cap::kRmir), "\x1b[4l");
    EXPECT_EQ(caps.get(Cap::kRmkx), "\x1b[?1l\x1b>");
    if (caps.has(Cap::kXm)) {
      EXPECT_EQ(caps.expand(Cap::kXm, 0), "\x1b[?1006;1000l");
    }
  }
  {
    // Automatic margins without the VT100 pending wrap.
    TerminfoEntry entry("ansi");
    if (!entry.loaded()) GTEST_SKIP() << "no ansi entry here";
    const TerminalCaps caps = TerminalCaps::fromTerminfo(entry);
    EXPECT_TRUE(caps.lastCellScrolls());
    // ... and the insert that draws its last cell.
    EXPECT_EQ(caps.expand(Cap::kIch, 1), "\x1b[1@");
  }
}

}  // namespace
