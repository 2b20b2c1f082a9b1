// shell_bench: runs the built menu shell in a pseudo-terminal, as a user's terminal would, and
// prints what it costs: the time to the first full frame, processor time and terminal bytes
// while the menu sits idle, bytes and time for a page turn, and peak resident memory.
//
// Use: shell_bench [path of menu_shell]
// Without a path it runs ../menu_shell relative to the folder holding this executable, which is
// where the build puts the shell (build/bench/shell_bench runs build/menu_shell). The shell gets
// TERM=xterm-256color and an 80x25 window, and inherits the locale of the bench; its start-up
// question is answered as xterm answers it. A run takes about 13 s. The figures are printed
// beside their goals; nothing is asserted, the exit status is 0 unless the shell cannot be run
// at all.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bench_figures.h"
#include "pty_shell.h"
#include "support/terminal_emulator.h"

namespace {

constexpr int kRows = 25, kColumns = 80;

int changedCells(const TerminalEmulator& before, const TerminalEmulator& after) {
  int n = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      if (!(before.at(r, c) == after.at(r, c))) ++n;
  return n;
}

// The shell on a pseudo-terminal, with a picture of its screen kept up to date as it writes.
class ShellRun : public PtyRun {
 public:
  ShellRun() {
    onOutput = [this](std::string_view bytes) { picture_.feedPart(bytes); };
  }
  // The terminal answers the start-up question as xterm does, at once: the start-up figures are
  // the shell's own, not its wait for an answer.
  bool start(const std::string& shell, const std::string& profile) {
    return PtyRun::start({shell, profile}, {.pause = false});
  }
  const TerminalEmulator& picture() const { return picture_; }

 private:
  // The screen as an xterm shows it (erases fill with the background). What the emulator would
  // not take from the renderer is drawn all the same; its errors are not looked at here.
  TerminalEmulator picture_{kColumns, kRows, {.bce = true, .blank = U' '}};
};

long long contextSwitches(pid_t pid) {
  return statusField(pid, "voluntary_ctxt_switches:") +
         statusField(pid, "nonvoluntary_ctxt_switches:");
}

// Entry names of the page-turn profile: every page differs from the next, in text and length.
constexpr std::string_view kNames[30] = {
    "Text editor",     "File manager", "Mail reader",     "Web browser",     "Calculator",
    "Calendar",        "Terminal",     "Music player",    "Spreadsheet",     "System monitor",
    "Disk usage",      "Backup",       "Network tools",   "Printer setup",   "Photo viewer",
    "News reader",     "Chat",         "Notes",           "Archive manager", "Clock settings",
    "Compiler",        "Debugger",     "Version control", "Database shell",  "Log viewer",
    "Package manager", "Remote login", "Screen saver",    "Word processor",  "Help pages"};

std::string pageTurnProfile() {
  std::string p = "MENU Bench\r\n";
  for (int i = 0; i < 30; ++i) {
    p += padded(kNames[i], 20);
    p += padded("/bin/true", 40);
    p += padded("--entry " + std::to_string(i + 1), 20);
    p += "\r\n";
  }
  return p;
}

// Whether the picture shows page `page` (0 to 2): the names beside F1 to F10 at columns 20 and
// 50 of rows 6, 8, ... 14.
bool showsPage(const TerminalEmulator& picture, int page) {
  for (int slot = 0; slot < 10; ++slot) {
    int row = 5 + 2 * (slot / 2);
    int column = slot % 2 == 0 ? 19 : 49;
    if (picture.text(row, column, 20) != padded(kNames[page * 10 + slot], 20)) return false;
  }
  return true;
}

// The key help is on the screen (the frame is whole): looked for in the picture, since the
// frame's bytes need not hold it as one piece of text.
bool showsKeyHelp(const TerminalEmulator& picture) {
  for (int row = 0; row < kRows; ++row)
    if (picture.text(row).find(kKeyHelp) != std::string::npos) return true;
  return false;
}

struct StartFigures {
  std::vector<double> frameMs, firstByteMs;
  std::vector<std::size_t> frameBytes;
  int failures = 0;
};

StartFigures measureStarts(const std::string& shell, const std::string& profile, int runs) {
  StartFigures f;
  for (int i = 0; i < runs; ++i) {
    ShellRun run;
    if (!run.start(shell, profile)) {
      ++f.failures;
      continue;
    }
    if (!run.readUntil([&] { return showsKeyHelp(run.picture()); }, 3000)) {
      ++f.failures;
      run.finish();
      continue;
    }
    std::size_t helpChunk = run.chunks().size() - 1;
    run.settle(30);
    // The frame goes out as one burst; the clock's next change comes much later.
    Nanos end = run.burstEnd(helpChunk, 5);
    f.frameMs.push_back(toMs(end - run.startedAt()));
    f.firstByteMs.push_back(toMs(run.chunks().front().at - run.startedAt()));
    std::size_t bytes = 0;
    for (const auto& c : run.chunks())
      if (c.at <= end) bytes = c.end;
    f.frameBytes.push_back(bytes);
    if (run.finish() != 0) ++f.failures;
  }
  return f;
}

struct IdleFigures {
  double seconds = 0, cpuPercent = -1, bytesPerSecond = 0, switchesPerSecond = -1;
  int updates = 0;
  std::size_t largestUpdate = 0;
  std::vector<int> cellsPerUpdate;
};

IdleFigures measureIdle(ShellRun& run, int seconds) {
  IdleFigures f;
  std::optional<Nanos> cpu0 = cpuTime(run.pid());
  long long switches0 = contextSwitches(run.pid());
  std::size_t bytes0 = run.output().size();
  Nanos t0 = now(), t1 = t0 + Nanos{seconds} * 1000000000;
  TerminalEmulator before = run.picture();
  std::size_t updateStart = bytes0;
  for (Nanos t = now(); t < t1; t = now()) {
    // Each clock update is counted once its burst has gone quiet.
    if (!run.pump(static_cast<int>((t1 - t) / 1000000) + 1)) continue;
    run.settle(20);
    ++f.updates;
    f.largestUpdate = std::max(f.largestUpdate, run.output().size() - updateStart);
    updateStart = run.output().size();
    f.cellsPerUpdate.push_back(changedCells(before, run.picture()));
    before = run.picture();
  }
  Nanos elapsed = now() - t0;
  std::optional<Nanos> cpu1 = cpuTime(run.pid());
  long long switches1 = contextSwitches(run.pid());
  f.seconds = static_cast<double>(elapsed) / 1e9;
  if (cpu0 && cpu1)
    f.cpuPercent = 100.0 * static_cast<double>(*cpu1 - *cpu0) / static_cast<double>(elapsed);
  if (switches0 >= 0 && switches1 >= 0)
    f.switchesPerSecond = static_cast<double>(switches1 - switches0) / f.seconds;
  f.bytesPerSecond = static_cast<double>(run.output().size() - bytes0) / f.seconds;
  return f;
}

struct TurnFigures {
  std::vector<double> latencyMs;
  std::vector<std::size_t> bytes;
  std::vector<int> cells;
  int failures = 0;
};

TurnFigures measurePageTurns(ShellRun& run, int turns) {
  TurnFigures f;
  int page = 0;
  for (int i = 0; i < turns; ++i) {
    int next = (page + 1) % 3;
    TerminalEmulator before = run.picture();
    std::size_t from = run.output().size();
    Nanos sent = now();
    run.send(kPageDown);
    std::optional<Nanos> shown =
        run.readUntil([&] { return showsPage(run.picture(), next); }, 2000);
    if (!shown) {
      ++f.failures;
      run.settle(50);
      page = showsPage(run.picture(), (next + 1) % 3) ? (next + 1) % 3 : next;
      continue;
    }
    run.settle(15);
    f.latencyMs.push_back(toMs(*shown - sent));
    f.bytes.push_back(run.output().size() - from);
    f.cells.push_back(changedCells(before, run.picture()));
    page = next;
  }
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shell = argc > 1 ? argv[1] : besideSelf("../menu_shell");
  if (access(shell.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "shell_bench: cannot run %s\n", shell.c_str());
    return 1;
  }
  char folder[] = "/tmp/shell_bench.XXXXXX";
  if (!mkdtemp(folder)) {
    std::fprintf(stderr, "shell_bench: cannot create a temporary folder\n");
    return 1;
  }
  const std::string emptyProfile = std::string(folder) + "/empty.pro";
  const std::string benchProfile = std::string(folder) + "/bench.pro";
  if (!writeFile(emptyProfile, "") || !writeFile(benchProfile, pageTurnProfile())) {
    std::fprintf(stderr, "shell_bench: cannot write the profiles in %s\n", folder);
    return 1;
  }
  const char* locale = std::getenv("LC_ALL");
  if (!locale || !*locale) locale = std::getenv("LC_CTYPE");
  if (!locale || !*locale) locale = std::getenv("LANG");
  std::printf("shell: %s\nTERM=xterm-256color, 80x25, locale %s\n\n", shell.c_str(),
              locale && *locale ? locale : "(none)");

  const StartFigures starts = measureStarts(shell, emptyProfile, 20);

  IdleFigures idle;
  TurnFigures turns;
  long long peakKiB = -1, residentKiB = -1, anonymousKiB = -1;
  int benchStatus = -1;
  {
    ShellRun run;
    if (run.start(shell, benchProfile) &&
        run.readUntil([&] { return showsKeyHelp(run.picture()); }, 3000)) {
      run.settle(50);
      idle = measureIdle(run, 10);
      turns = measurePageTurns(run, 100);
      peakKiB = statusField(run.pid(), "VmHWM:");
      residentKiB = statusField(run.pid(), "VmRSS:");
      anonymousKiB = statusField(run.pid(), "RssAnon:");
      benchStatus = run.finish().value_or(-1);
    } else {
      std::fprintf(stderr, "shell_bench: the shell showed no menu with %s\n", benchProfile.c_str());
    }
  }
  unlink(emptyProfile.c_str());
  unlink(benchProfile.c_str());
  rmdir(folder);

  std::printf("%-44s %14s   %s\n", "figure", "measured", "goal");
  std::printf("%-44s %11.2f ms   < 5 ms\n", "start to first full frame, median",
              median(starts.frameMs));
  std::printf("%-44s %11.2f ms\n", "  slowest of the starts", percentile(starts.frameMs, 1.0));
  std::printf("%-44s %11.2f ms\n", "  start to first byte, median", median(starts.firstByteMs));
  std::printf("%-44s %11zu B\n", "  bytes of the first frame, median", median(starts.frameBytes));
  std::printf("%-44s %11.3f %%    < 0.2 %% of one core\n", "CPU while idle", idle.cpuPercent);
  std::printf("%-44s %11.1f /s\n", "  context switches while idle", idle.switchesPerSecond);
  std::printf("%-44s %11.1f B/s  <= 40 B/s\n", "terminal bytes while idle", idle.bytesPerSecond);
  std::printf("%-44s %11zu B\n", "  largest clock update", idle.largestUpdate);
  std::printf("%-44s %11d\n", "  clock updates seen", idle.updates);
  std::printf("%-44s %11d\n", "  cells changed per update, median", median(idle.cellsPerUpdate));
  std::printf("%-44s %11zu B    only the changed cells\n", "bytes for a page turn, median",
              median(turns.bytes));
  std::printf("%-44s %11d\n", "  cells changed per page turn, median", median(turns.cells));
  std::printf("%-44s %11.3f ms   < 0.5 ms\n", "PGDN to its frame, median", median(turns.latencyMs));
  std::printf("%-44s %11.3f ms\n", "  90th percentile", percentile(turns.latencyMs, 0.9));
  std::printf("%-44s %11.2f MiB  < 3 MiB\n", "peak resident memory (VmHWM)",
              static_cast<double>(peakKiB) / 1024.0);
  std::printf("%-44s %11.2f MiB\n", "  resident at the end (VmRSS)",
              static_cast<double>(residentKiB) / 1024.0);
  // The rest of the resident set is pages of the shared libraries and the locale.
  std::printf("%-44s %11.2f MiB\n", "  of which the shell's own (RssAnon)",
              static_cast<double>(anonymousKiB) / 1024.0);
  std::printf(
      "\nruns: %zu starts (%d failed), %zu page turns (%d failed), idle %.1f s, "
      "last exit status %d\n",
      starts.frameMs.size(), starts.failures, turns.latencyMs.size(), turns.failures, idle.seconds,
      benchStatus >= 0 && WIFEXITED(benchStatus) ? WEXITSTATUS(benchStatus) : -1);
  return 0;
}
