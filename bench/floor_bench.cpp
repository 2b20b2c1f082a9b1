// floor_bench: the shell side by side with the floor (floor_menu: raw mode, the same first frame
// in one write, a timerfd tick, posix_spawn) and with a previous build of the shell, all on the
// same pseudo-terminal harness, in interleaved runs. Prints medians; asserts nothing.
//
// Use: floor_bench [SHELL [PREVIOUS_SHELL]]
// SHELL defaults to ../menu_shell beside this executable, the floor to ./floor_menu beside it;
// without PREVIOUS_SHELL that column is left out. The figures: start-up to the first frame (net
// of the harness: the first byte of the floor with --first-byte), PgDn to its frame, the
// clock tick's lag after the wall-clock second turns (arrival of its first byte), peak resident
// memory, the profile read of 100 MB of directive lines (menu_shell --print, beside `wc -l`), and
// with valgrind installed the instructions of a start-up and of one page turn (callgrind); with
// dialog installed, start-up is also set beside that of a dialog message box.
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench_figures.h"
#include "floor_compare.h"

namespace {

struct Program {
  std::string label;
  std::vector<std::string> argv;  // the profile or the floor's frame files included
  std::string quitKeys = "\x1bx";
};

// Start to the end of the first frame's burst (chunks less than 5 ms apart).
std::optional<double> startOnce(const Program& p) {
  PtyRun run;
  if (!run.start(p.argv) || !run.readUntilText(kKeyHelp, 5000)) return std::nullopt;
  Nanos end = run.chunks().back().at;
  while (run.pump(5)) end = run.chunks().back().at;
  const double ms = toMs(end - run.startedAt());
  run.finish(p.quitKeys);
  return ms;
}

// The harness alone: the first byte of a static program that writes it at once and then waits
// for a key, as the measured programs wait (the floor with --first-byte).
std::optional<double> harnessOnce(const std::string& floor) {
  PtyRun run;
  if (!run.start({floor, "--first-byte"})) return std::nullopt;
  const Nanos deadline = now() + Nanos{5000} * 1000000;
  while (run.chunks().empty() && !run.ended() && now() < deadline) run.pump(50);
  if (run.chunks().empty()) return std::nullopt;
  const double ms = toMs(run.chunks().front().at - run.startedAt());
  run.finish("\r");  // the terminal is still cooked: a line ends the read
  return ms;
}

struct Session {
  std::vector<double> turnMs;
  long long peakKiB = -1;
};

// PgDn turns, each answered in one burst; the turn's time is its last chunk's arrival.
void pageTurns(const Program& p, int turns, Session& s) {
  PtyRun run;
  if (!run.start(p.argv) || !run.readUntilText(kKeyHelp, 5000)) return;
  run.settle(30);
  for (int i = 0; i < turns; ++i) {
    const Nanos sent = now();
    run.send(kPageDown);
    if (const std::optional<Nanos> end = run.settle(8)) s.turnMs.push_back(toMs(*end - sent));
  }
  s.peakKiB = std::max(s.peakKiB, statusField(run.pid(), "VmHWM:"));
  run.finish();
}

// Lag of each clock update after the wall-clock second turned, in ms, for all programs at once.
std::vector<std::vector<double>> tickLags(const std::vector<Program>& programs, int seconds) {
  std::vector<PtyRun> runs(programs.size());
  std::vector<std::vector<double>> lags(programs.size());
  for (std::size_t i = 0; i < programs.size(); ++i) {
    if (!runs[i].start(programs[i].argv) || !runs[i].readUntilText(kKeyHelp, 5000)) continue;
    runs[i].settle(30);
  }
  std::vector<std::size_t> seen(programs.size());
  for (std::size_t i = 0; i < programs.size(); ++i) seen[i] = runs[i].chunks().size();
  const Nanos until = now() + Nanos{seconds} * 1000000000;
  while (now() < until) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      runs[i].pump(0);
      for (; seen[i] < runs[i].chunks().size(); ++seen[i]) {
        const Nanos wall = runs[i].chunks()[seen[i]].wallAt;
        const Nanos intoSecond = wall % 1000000000;
        // The first chunk of an update only: later pieces of one burst come microseconds on.
        if (seen[i] > 0 && wall - runs[i].chunks()[seen[i] - 1].wallAt < 100000000) continue;
        if (intoSecond < 500000000) lags[i].push_back(toMs(intoSecond));
      }
    }
    usleep(50);
  }
  for (PtyRun& r : runs) r.finish();
  return lags;
}

// Seconds of `command` (run by /bin/sh), the median of runs taken in turn with the others'.
double secondsOf(const std::string& command) {
  const Nanos t0 = now();
  if (std::system(command.c_str()) != 0) return -1;
  return static_cast<double>(now() - t0) / 1e9;
}

void row(const char* figure, const std::vector<std::string>& cells) {
  printRow(figure, cells, 40, 16);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shell = argc > 1 ? argv[1] : besideSelf("../menu_shell");
  const std::string previous = argc > 2 ? argv[2] : "";
  const std::string floor = besideSelf("floor_menu");
  for (const std::string& p : {shell, floor, previous})
    if (!p.empty() && access(p.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "floor_bench: cannot run %s\n", p.c_str());
      return 1;
    }
  FloorFiles files;
  if (!files.make(shell, "floor_bench")) return 1;
  const std::string& dir = files.dir;
  const std::string& profile = files.profile;

  std::vector<Program> programs = {{"floor", files.floorArgv(floor)}};
  if (!previous.empty()) programs.push_back({"previous", {previous, profile}});
  programs.push_back({"shell", {shell, profile}});

  std::printf("shell %s\nprevious %s\nfloor %s\nTERM=xterm-256color, 80x25\n\n", shell.c_str(),
              previous.empty() ? "(none)" : previous.c_str(), floor.c_str());

  // The peer a user would pick instead, where installed: a dialog message box whose text is
  // the key help the other programs' frames end with, left with Enter.
  const Program dialog{
      "dialog", {"/usr/bin/dialog", "--msgbox", std::string(kKeyHelp), "10", "40"}, "\r"};
  const bool haveDialog = access(dialog.argv[0].c_str(), X_OK) == 0;

  // Start-up, interleaved: 41 rounds of the harness, each program and dialog, in an order
  // shuffled anew each round (a fixed seed), so that no figure keeps the place after the
  // heaviest program.
  std::vector<double> harness, dialogStarts;
  std::vector<std::vector<double>> starts(programs.size());
  constexpr int kHarness = -1, kDialog = -2;
  std::vector<int> order = {kHarness};
  for (std::size_t i = 0; i < programs.size(); ++i) order.push_back(static_cast<int>(i));
  if (haveDialog) order.push_back(kDialog);
  std::mt19937 shuffler(13);
  for (int round = 0; round < 41; ++round) {
    std::shuffle(order.begin(), order.end(), shuffler);
    for (const int which : order) {
      if (which == kHarness) {
        if (const auto ms = harnessOnce(floor)) harness.push_back(*ms);
      } else if (which == kDialog) {
        if (const auto ms = startOnce(dialog)) dialogStarts.push_back(*ms);
      } else if (const auto ms = startOnce(programs[static_cast<std::size_t>(which)])) {
        starts[static_cast<std::size_t>(which)].push_back(*ms);
      }
    }
  }

  // Page turns, interleaved by session: 5 rounds of 40 turns each.
  std::vector<Session> sessions(programs.size());
  for (int round = 0; round < 5; ++round)
    for (std::size_t i = 0; i < programs.size(); ++i) pageTurns(programs[i], 40, sessions[i]);

  const std::vector<std::vector<double>> lags = tickLags(programs, 12);

  std::vector<std::string> header;
  for (const Program& p : programs) header.push_back(p.label);
  row("figure (medians)", header);
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < programs.size(); ++i) cells.push_back(fixed(median(lags[i]), "ms"));
  row("clock tick after the second turns", cells);
  cells.clear();
  for (std::size_t i = 0; i < programs.size(); ++i)
    cells.push_back(fixed(median(starts[i]) - median(harness), "ms"));
  row("start-up to the first frame, net", cells);
  cells.clear();
  for (std::size_t i = 0; i < programs.size(); ++i) cells.push_back(fixed(median(starts[i]), "ms"));
  row("  gross", cells);
  row("  the harness (first byte of a static program)", {fixed(median(harness), "ms")});
  if (dialogStarts.empty()) {
    std::printf("  (dialog is not installed: no start-up beside it)\n");
  } else {
    const double dialogNet = median(dialogStarts) - median(harness);
    row("  dialog --msgbox, net", {fixed(dialogNet, "ms")});
    cells.clear();
    for (std::size_t i = 0; i < programs.size(); ++i)
      cells.push_back(fixed((median(starts[i]) - median(harness)) / dialogNet, "x", 2));
    row("  net start-up / dialog's", cells);
  }
  cells.clear();
  for (std::size_t i = 0; i < programs.size(); ++i)
    cells.push_back(fixed(median(sessions[i].turnMs), "ms"));
  row("PgDn to its frame", cells);
  cells.clear();
  for (std::size_t i = 0; i < programs.size(); ++i)
    cells.push_back(fixed(static_cast<double>(sessions[i].peakKiB) / 1024.0, "MiB", 2));
  row("peak RSS (VmHWM)", cells);

  // The profile read: 100 MB of directive lines; `wc -l` in the floor's column.
  const std::string big = dir + "/big.pro";
  {
    std::ofstream out(big, std::ios::binary);
    const std::string block =
        "SET TIME ON 6\r\nSET BAR1 COLOR 12 BLINK\r\nSET DATE COLOR $0E\r\n* a comment line\r\n"
        "SET KEYS ON 8\r\nSET BAR3 OFF\r\nSET NAMES COLOR -1\r\nSET TITLE COLOR 300\r\n";
    for (long written = 0; written < (100L << 20); written += static_cast<long>(block.size()))
      out << block;
    out << "MENU Bench\r\n";
  }
  std::vector<std::vector<double>> reads(programs.size());
  for (int round = 0; round < 5; ++round) {
    reads[0].push_back(secondsOf("wc -l " + big + " >/dev/null"));
    for (std::size_t i = 1; i < programs.size(); ++i)
      reads[i].push_back(secondsOf(programs[i].argv[0] + " --print " + big + " >/dev/null"));
  }
  cells.clear();
  for (std::size_t i = 0; i < programs.size(); ++i) cells.push_back(fixed(median(reads[i]), "s"));
  row("profile read, 100 MB (floor: wc -l)", cells);
  std::remove(big.c_str());

  if (access("/usr/bin/valgrind", X_OK) != 0) {
    std::printf("\ninstruction counts skipped: valgrind is not installed\n");
  } else {
    constexpr int kTurns = 20;
    std::vector<std::string> startCells, turnCells;
    for (const Program& p : programs) {
      const auto started = callgrindInstructions(p.argv, 0, dir);
      const auto turned = callgrindInstructions(p.argv, kTurns, dir);
      startCells.push_back(started ? fixed(*started / 1e6, "M", 2) : "failed");
      turnCells.push_back(started && turned ? fixed((*turned - *started) / kTurns / 1e3, "K", 1)
                                            : "failed");
    }
    row("instructions, start-up to Alt-X", startCells);
    row("instructions, one page turn", turnCells);
  }
  return 0;
}
