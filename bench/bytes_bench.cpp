// bytes_bench: how many bytes the built menu shell sends the terminal for each kind of screen
// change, the cost that matters on a serial console or a slow link. It runs the shell on a
// pseudo-terminal (80 x 25, a UTF-8 locale) with a profile of two pages, once for each of
// several terminal types, answering the shell's start-up question as that terminal does (or
// not at all), and prints the median bytes of the first frame, a clock tick, a page turn, three
// page turns typed at once, the clear before a launch, the repaint after it and the clear that
// ALT-X leaves (with the resets at the end of the program). Beside the first frame and the
// repaint stands a lower bound worked out from the screen and the terminal's entry, and the
// ratio of the two (goal: 1.3 at most). Nothing is asserted.
//
// The bound: the take-over's own strings (and the question, on the first frame), the clear,
// every glyph that the clear does not already show (runs of one glyph as one and a repeat where
// the terminal's repeat takes it, blanks erased where an erase fills with their background), one
// colour selection for each look the frame needs, one move to each row and over each gap
// between cells to write (the shortest of line feed, a move right, writing the gap over), and
// the final cursor move.
//
// The bytes are counted as the terminal receives them. Where the pseudo-terminal's output
// processing adds a CR to each LF (OPOST and ONLCR, as a new one has them), the line feed to
// a row reaches the terminal as two bytes, and so does every other way to another row in these
// entries (ri, ind, nel, cud1 as LF; cud, cuu, vpa and cup take three or more); the one way
// cheaper is to write the cells left at the end of the row above over and let the cursor wrap,
// so a row's move counts the smaller of two bytes and those cells.
//
// Use: bytes_bench [path of menu_shell]
// Without a path it runs ../menu_shell relative to the folder holding this executable. A run
// takes about a minute and a half.
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/cp437.h"
#include "console/model/screen.h"
#include "console/term/host/terminal_probe.h"
#include "console/term/output/renderer.h"
#include "console/term/terminfo/ansi_colour.h"
#include "console/term/terminfo/mouse_support.h"
#include "console/term/terminfo/terminal_caps.h"
#include "pty_shell.h"
#include "shell/first_screen.h"
#include "shell/host/system_clock.h"
#include "shell/host/system_profile_files.h"
#include "shell/profile_reader.h"

namespace {

// Two pages: entry 1 sleeps, so the clear before it and the repaint after it are two bursts.
bool writeProfile(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "SET BACK COLOR 1\r\nSET BAR1 COLOR 14\r\nSET BAR2 COLOR 11\r\nSET BAR4 COLOR 10\r\n"
         "SET TITLE COLOR 15\r\nSET PFKEY COLOR 15\r\nSET NAMES COLOR 14\r\n"
         "SET TIME ON 5\r\nSET TIME COLOR 10\r\nSET DATE ON 5\r\nSET DATE COLOR 10\r\n"
         "SET KEYS ON 8\r\nSET KEYS COLOR 7\r\nMENU Bytes\r\n";
  char line[96];
  std::snprintf(line, sizeof line, "%-20s%-40s%s\r\n", "Sleep a little", "/bin/sleep", "0.4");
  out << line;
  for (int i = 2; i <= 16; ++i) {
    std::string name = "Entry number " + std::to_string(i);
    if (i % 3 == 0) name += " long";
    std::snprintf(line, sizeof line, "%-20s%-40s%s\r\n", name.c_str(), "/bin/true", "x");
    out << line;
  }
  return static_cast<bool>(out);
}

struct Figures {
  std::vector<std::size_t> first, tick, turn, quickTurns, launchClear, repaint, altX;
  bool lineFeedAddsReturn = false;
};

// A terminal type, and what it answers the question with.
struct Terminal {
  const char* label;
  const char* term;
  std::string_view answer;
};
constexpr Terminal kTerminals[] = {
    {"xterm-256color, no answer", "xterm-256color", ""},
    {"xterm-256color, rep proven", "xterm-256color", "\x1b[2;4R"},
    {"tmux-256color", "tmux-256color", "\x1b[2;2R"},
    {"screen", "screen", "\x1b[2;2R"},
    {"linux", "linux", "\x1b[2;2R"},
    {"vt220", "vt220", ""},
};

void measureOnce(const std::string& shell, const std::string& profile, const Terminal& t,
                 Figures& f) {
  PtyRun run;
  if (!run.start({shell, profile}, {.term = t.term, .answer = t.answer, .pause = false})) return;
  f.lineFeedAddsReturn = run.lineFeedAddsReturn();
  // Without an answer the first frame follows the question after the shell's short wait.
  f.first.push_back(run.burst(3000, 400));
  for (int i = 0; i < 3; ++i) f.tick.push_back(run.burst(1500, 30));
  for (int i = 0; i < 4; ++i) {
    // A tick may fall into the turn's burst; the median leaves such a turn out.
    run.send(i % 2 == 0 ? "\x1b[6~" : "\x1b[5~");
    f.turn.push_back(run.burst(1000, 60));
  }
  // Three turns typed at once: the pages in between need not be drawn.
  for (int i = 0; i < 2; ++i) {
    run.send("\x1b[6~\x1b[5~\x1b[6~");
    f.quickTurns.push_back(run.burst(1000, 60));
    run.send("\x1b[5~");
    run.burst(1000, 60);
  }
  run.send("\x1bOP");
  f.launchClear.push_back(run.burst(1000, 100));
  f.repaint.push_back(run.burst(2000, 100));
  run.burst(0, 30);
  run.send(kAltX);
  const std::size_t beforeEnd = run.output().size();
  run.readUntilEnd(3000);
  f.altX.push_back(run.output().size() - beforeEnd);
}

int csiLength(int n) {
  int digits = 1;
  for (int m = n; m >= 10; m /= 10) ++digits;
  return 3 + (n == 1 ? 0 : digits);
}

// The lower bound of a full frame of the screen on the terminal (see the top of the file).
std::size_t lowerBound(const Screen& screen, const TerminalCaps& caps, const GlyphTable& glyphs,
                       Renderer::Repeat repeat, bool question, const char* term,
                       bool lineFeedAddsReturn) {
  struct NullSink : OutputSink {
    void write(const char*, std::size_t) override {}
  } sink;
  FrameBuffer frame(sink);
  Renderer renderer(caps, glyphs, frame);
  const bool mouse = mouseReportingWanted(nullptr, term, caps);
  renderer.setMouseReporting(mouse);
  std::size_t bytes = renderer.drawState().size() + TerminalResets::kMetaSet.size() +
                      (mouse ? kMouseReportingOn.size() : 0) + caps.get(Cap::kCivis).size() +
                      caps.get(Cap::kCnorm).size() + caps.get(Cap::kClear).size() +
                      caps.cursorTo(24, 0).size();
  if (question) bytes += probeBytes(caps).size();
  const bool colours = caps.colors() > 0;
  const auto lookOf = [&](std::uint8_t attr) {
    return ansiLook(attr, caps.brightColors(), colours);
  };
  // The clear's background: the commonest where the clear fills with it.
  int clearBg = -1;
  if (colours && caps.backColorErase()) {
    int count[8] = {};
    for (int row = 1; row <= kScreenRows; ++row)
      for (int column = 1; column <= kScreenColumns; ++column)
        ++count[(screen.cell(column, row).attr >> 4) & 7];
    clearBg =
        lookOf(static_cast<std::uint8_t>(7 | (std::max_element(count, count + 8) - count) << 4)).bg;
  }
  const auto blank = [](std::uint8_t ch) { return ch == 0 || ch == ' '; };
  const auto toWrite = [&](const Cell& c) { return !blank(c.ch) || lookOf(c.attr).bg != clearBg; };
  const bool rep = caps.has(Cap::kRep) && repeat != Renderer::Repeat::kNone;
  // Looks: every glyph's, every blank's background.
  std::vector<std::uint32_t> looks;
  const auto need = [&](std::uint32_t key) {
    if (std::find(looks.begin(), looks.end(), key) == looks.end()) looks.push_back(key);
  };
  const int lineFeed = lineFeedAddsReturn ? 2 : 1;
  int leftAbove = kScreenColumns;  // the cells after the last one to write in the row above
  for (int row = 1; row <= kScreenRows; ++row) {
    int gap = 0;
    bool anyInRow = false;
    for (int column = 1; column <= kScreenColumns;) {
      const Cell c = screen.cell(column, row);
      if (!toWrite(c)) {
        ++gap;
        ++column;
        continue;
      }
      // A move to the row, or over the gap: a line feed (LF, the terminal adding CR) or the
      // wrap from the row above, a move right, or the gap's cells written over.
      if (!anyInRow) {
        bytes += row == 1 ? 0
                          : std::min(lineFeed, leftAbove) +
                                (gap > 0 ? std::min(gap, csiLength(gap)) : 0);
      } else if (gap > 0) {
        bytes += std::min(gap, csiLength(gap));
      }
      anyInRow = true;
      gap = 0;
      int run = 1;
      while (column + run <= kScreenColumns && screen.cell(column + run, row) == c) ++run;
      const AnsiLook look = lookOf(c.attr);
      const int g = blank(c.ch) ? 1 : static_cast<int>(glyphs[c.ch].size);
      int cost = run * g;
      if (rep && run > 1 && (g == 1 || repeat == Renderer::Repeat::kAll))
        cost = std::min(cost, g + csiLength(run - 1));
      if (blank(c.ch) && caps.has(Cap::kEch) && caps.backColorErase())
        cost = std::min(cost, csiLength(run) + csiLength(run));
      bytes += static_cast<std::size_t>(cost);
      if (blank(c.ch))
        need(0x80000000u | static_cast<std::uint8_t>(look.bg));
      else
        need(std::bit_cast<std::uint32_t>(look));
      column += run;
    }
    leftAbove = gap;
  }
  // A blank's background is selected with any glyph's look on it.
  std::size_t selections = 0, cheapest = 1000;
  for (int fg = 0; fg < 16; ++fg) cheapest = std::min(cheapest, caps.foreground(fg).size());
  for (int bg = 0; bg < 8; ++bg) cheapest = std::min(cheapest, caps.background(bg).size());
  for (std::uint32_t key : looks) {
    if (key & 0x80000000u) {
      const auto bg = static_cast<std::int8_t>(key & 0xFF);
      bool covered = false;
      for (std::uint32_t other : looks)
        covered |= !(other & 0x80000000u) && std::bit_cast<AnsiLook>(other).bg == bg;
      if (covered) continue;
    }
    ++selections;
  }
  return bytes + (colours ? selections * cheapest : 0);
}

// The first screen of the profile, as the shell paints it.
bool firstScreen(const std::string& profilePath, Screen& screen) {
  SystemProfileFiles files;
  MenuProfile profile;
  if (readProfile(profile, profilePath, files).status != ProfileOutcome::Status::read) return false;
  SystemClock systemClock;
  FixedClock clock(systemClock);
  paintFirstScreen(screen, profile, clock);
  return true;
}

std::string withBound(std::size_t bytes, std::size_t bound) {
  char text[64];
  std::snprintf(text, sizeof text, "%6zu B %6zu B %5.2f", bytes, bound,
                bound > 0 ? static_cast<double>(bytes) / static_cast<double>(bound) : 0.0);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shell = argc > 1 ? argv[1] : besideSelf("../menu_shell");
  char folder[] = "/tmp/bytes_bench.XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string profile = std::string(folder) + "/bytes.pro";
  if (!writeProfile(profile)) return 1;

  // The glyphs the bound counts are UTF-8's, whatever the caller's locale.
  setenv("LC_ALL", "C.UTF-8", 1);
  Screen screen;
  const bool painted = firstScreen(profile, screen);
  std::printf("bytes_bench: %s, 80x25, medians of 3 runs; bound and ratio beside the frames\n",
              shell.c_str());
  std::printf("%-28s %-22s %-22s %5s %5s %5s %5s %5s %5s\n", "terminal", "first frame  bound ratio",
              "repaint  bound ratio", "tick", "turn", "3turn", "clear", "altx", "");
  bool ran = false;
  for (const Terminal& t : kTerminals) {
    Figures f;
    for (int i = 0; i < 3; ++i) measureOnce(shell, profile, t, f);
    if (f.first.empty()) continue;
    ran = true;
    const TerminfoEntry entry(t.term);
    const TerminalCaps caps = TerminalCaps::fromTerminfo(entry);
    const GlyphTable glyphs = GlyphTable::utf8();
    const ProbeAnswer answer = t.answer.size() > 5
                                   ? readProbeAnswer(2, t.answer[t.answer.size() - 2] - '0')
                                   : ProbeAnswer{};
    const std::size_t firstBound = painted ? lowerBound(screen, caps, glyphs, answer.repeat, true,
                                                        t.term, f.lineFeedAddsReturn)
                                           : 0;
    // The repaint takes the terminal over again, Meta-key mode and all, without the question.
    const std::size_t repaintBound = painted ? lowerBound(screen, caps, glyphs, answer.repeat,
                                                          false, t.term, f.lineFeedAddsReturn)
                                             : 0;
    std::printf("%-28s %-22s %-22s %5zu %5zu %5zu %5zu %5zu\n", t.label,
                withBound(median(f.first), firstBound).c_str(),
                withBound(median(f.repaint), repaintBound).c_str(), median(f.tick), median(f.turn),
                median(f.quickTurns), median(f.launchClear), median(f.altX));
  }
  unlink(profile.c_str());
  rmdir(folder);
  if (!ran) {
    std::fprintf(stderr, "bytes_bench: cannot run %s\n", shell.c_str());
    return 1;
  }
  return 0;
}
