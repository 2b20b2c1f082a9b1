// footprint_bench: what one session of the shell costs beside the floor (floor_menu), in
// interleaved runs on the same pseudo-terminal harness. Prints medians; asserts nothing.
//
// Use: footprint_bench [SHELL [CROWD]]
// SHELL defaults to ../menu_shell beside this executable, the floor to ./floor_menu beside it;
// CROWD (default 1000) is how many of each are started at once. The figures:
// - private dirty memory and PSS of one idle instance after its first tick
//   (/proc/PID/smaps_rollup), and the stack's share of the private dirty memory (/proc/PID/smaps);
// - CROWD instances started at once, each on its own pseudo-terminal: their total PSS, the
//   processor time of all of them together while idle, and the spread of their clock ticks
//   (the arrival of each tick after the wall-clock second turned);
// - the largest stack frames, from the -fstack-usage files (.su) of the build beside SHELL;
// - a launch (F1 on an entry running /bin/true, to the repainted menu) over posix_spawn and
//   waitpid of the same program from here;
// - with valgrind installed, the instructions from exec to the first frame (the part of the run
//   before its first wait for input) and per page turn (callgrind).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench_figures.h"
#include "floor_compare.h"

extern char** environ;

namespace {

struct Program {
  std::string label;
  std::vector<std::string> argv;  // the profile or the floor's frame files included
  std::string firstWait;          // the callgrind pattern of the function that waits for input
};

constexpr int kRounds = 11;

// Private dirty kB of the [stack] mapping in /proc/PID/smaps, or -1.
long long stackDirtyKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
  std::string line;
  bool inStack = false;
  while (std::getline(in, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
        line.find('-') < line.find(' '))
      inStack = line.find("[stack]") != std::string::npos;
    else if (inStack && line.rfind("Private_Dirty:", 0) == 0)
      return std::atoll(line.c_str() + 14);
  }
  return -1;
}

struct Memory {
  std::vector<double> dirtyKb, pssKb, stackKb;
};

// One idle instance, its first frame shown and its clock ticked once: an idle session has
// ticked, and the floor reads the time zone only at its first tick, where the shell reads it
// at start-up.
void measureMemory(const Program& p, Memory& m) {
  PtyRun run;
  if (!run.start(p.argv) || !run.readUntilText(kKeyHelp, 5000)) return;
  run.settle(50);
  run.burst(1500, 50);
  m.dirtyKb.push_back(static_cast<double>(procField(run.pid(), "smaps_rollup", "Private_Dirty:")));
  m.pssKb.push_back(static_cast<double>(procField(run.pid(), "smaps_rollup", "Pss:")));
  m.stackKb.push_back(static_cast<double>(stackDirtyKb(run.pid())));
  run.finish();
}

struct Crowd {
  std::vector<double> totalPssMb, cpuPercent;  // per round
  std::vector<double> tickLagMs;               // every tick of every instance
  int failed = 0;
};

// Reads whatever each run has written, for up to timeoutMs.
void pumpAll(std::vector<PtyRun>& runs, int timeoutMs) {
  std::vector<pollfd> fds;
  for (const PtyRun& r : runs) fds.push_back({r.ended() ? -1 : r.fd(), POLLIN, 0});
  if (poll(fds.data(), fds.size(), timeoutMs) <= 0) return;
  for (std::size_t i = 0; i < runs.size(); ++i)
    if (fds[i].revents) runs[i].pump(0);
}

// count instances at once: started together, each waited for until its first frame shows, then
// left idle for idleSeconds while their processor time and clock ticks are taken.
void measureCrowd(const Program& p, int count, int idleSeconds, Crowd& c) {
  std::vector<PtyRun> runs(static_cast<std::size_t>(count));
  for (PtyRun& r : runs) r.start(p.argv, {.pause = false});
  const Nanos deadline = now() + Nanos{60} * 1000000000;
  const auto settled = [](const PtyRun& r) {
    return r.ended() || r.output().find(kKeyHelp) != std::string::npos;
  };
  while (now() < deadline && !std::all_of(runs.begin(), runs.end(), settled)) pumpAll(runs, 50);
  for (const PtyRun& r : runs)
    if (r.output().find(kKeyHelp) == std::string::npos) ++c.failed;
  const Nanos quietUntil = now() + 1000000000;
  while (now() < quietUntil) pumpAll(runs, 20);

  long long pssKb = 0;
  Nanos cpuBefore = 0, cpuAfter = 0;
  std::vector<std::size_t> seen;
  for (PtyRun& r : runs) {
    pssKb += std::max(0LL, procField(r.pid(), "smaps_rollup", "Pss:"));
    cpuBefore += cpuTime(r.pid()).value_or(0);
    seen.push_back(r.chunks().size());
  }
  const Nanos start = now(), until = start + Nanos{idleSeconds} * 1000000000;
  while (now() < until) pumpAll(runs, 20);
  const Nanos elapsed = now() - start;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    cpuAfter += cpuTime(runs[i].pid()).value_or(0);
    const std::vector<PtyRun::Chunk>& chunks = runs[i].chunks();
    for (std::size_t k = seen[i]; k < chunks.size(); ++k) {
      // The first chunk of an update only: later pieces of one burst come microseconds on.
      if (k > 0 && chunks[k].wallAt - chunks[k - 1].wallAt < 100000000) continue;
      const Nanos intoSecond = chunks[k].wallAt % 1000000000;
      if (intoSecond < 500000000) c.tickLagMs.push_back(toMs(intoSecond));
    }
  }
  c.totalPssMb.push_back(static_cast<double>(pssKb) / 1024.0);
  c.cpuPercent.push_back(100.0 * static_cast<double>(cpuAfter - cpuBefore) /
                         static_cast<double>(elapsed));
  // The runs' destructors kill and reap every instance by its pid.
}

struct Frame {
  std::string function;  // FILE:LINE:COLUMN:FUNCTION, the file without its folders
  long long bytes;
};

// The largest stack frames of the objects built from the named targets' sources (their .su
// files under build/CMakeFiles/TARGET.dir), largest first.
std::vector<Frame> largestFrames(const std::string& buildDir,
                                 const std::vector<std::string>& targets, std::size_t count) {
  std::vector<Frame> frames;
  for (const std::string& target : targets) {
    const std::filesystem::path dir = std::filesystem::path(buildDir) / target;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->path().extension() != ".su") continue;
      // Each line: FILE:LINE:COLUMN:FUNCTION <tab> BYTES <tab> static|dynamic|bounded; the
      // function is shown with its file's name, line and column.
      std::ifstream in(it->path());
      std::string line;
      while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string where = line.substr(0, tab);
        const std::size_t fileAt = where.rfind('/', where.find(':')) + 1;
        frames.push_back({where.substr(fileAt), std::atoll(line.c_str() + tab + 1)});
      }
    }
  }
  std::sort(frames.begin(), frames.end(),
            [](const Frame& a, const Frame& b) { return a.bytes > b.bytes; });
  if (frames.size() > count) frames.resize(count);
  return frames;
}

// posix_spawn and waitpid of /bin/true with the entry's parameters, from here.
Nanos spawnOnce() {
  char path[] = "/bin/true", entry[] = "--entry", one[] = "1";
  char* args[] = {path, entry, one, nullptr};
  const Nanos t0 = now();
  pid_t child = -1;
  if (posix_spawn(&child, path, nullptr, nullptr, args, environ) != 0) return -1;
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return now() - t0;
}

// F1 to the repainted key help, `count` times on one instance; the round trips in ms.
void measureLaunches(const Program& p, int count, std::vector<double>& ms) {
  PtyRun run;
  if (!run.start(p.argv) || !run.readUntilText(kKeyHelp, 5000)) return;
  run.settle(50);
  for (int i = 0; i < count; ++i) {
    const std::size_t from = run.output().size();
    const Nanos t0 = now();
    run.send("\x1bOP");
    if (!run.readUntilText(kKeyHelp, 5000, from)) return;
    ms.push_back(toMs(run.chunks().back().at - t0));
    run.settle(5);  // the rest of the frame, and nothing else in flight
  }
  run.finish();
}

void row(const std::string& figure, const std::vector<std::string>& cells) {
  printRow(figure, cells, 50, 18);
}

std::string ratio(double shell, double floor) {
  return floor > 0 ? fixed(shell / floor, "x", 2) : "-";
}

// A row of the floor's figure, the shell's, and the shell's over the floor's.
void compared(const std::string& figure, double floor, double shell, const char* unit,
              int digits = 1) {
  row(figure, {fixed(floor, unit, digits), fixed(shell, unit, digits), ratio(shell, floor)});
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shell = argc > 1 ? argv[1] : besideSelf("../menu_shell");
  const int crowd = argc > 2 ? std::atoi(argv[2]) : 1000;
  const std::string floor = besideSelf("floor_menu");
  for (const std::string& p : {shell, floor})
    if (access(p.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "footprint_bench: cannot run %s\n", p.c_str());
      return 1;
    }
  // A program file just written by the linker sits in dirty page-cache pages, which smaps counts
  // as the private dirty memory of the one process mapping them: written back first, its code
  // counts as the clean file pages it is.
  sync();
  // Each instance of the crowd holds one terminal here.
  rlimit openFiles{};
  getrlimit(RLIMIT_NOFILE, &openFiles);
  openFiles.rlim_cur = openFiles.rlim_max;
  setrlimit(RLIMIT_NOFILE, &openFiles);

  FloorFiles files;
  if (!files.make(shell, "footprint_bench")) return 1;
  const std::string& dir = files.dir;
  const std::vector<Program> programs = {{"floor", files.floorArgv(floor), "*poll"},
                                         {"shell", {shell, files.profile}, "TerminalHost::wait*"}};

  std::printf("shell %s\nfloor %s\nTERM=xterm-256color, 80x25, %d rounds\n\n", shell.c_str(),
              floor.c_str(), kRounds);
  row("figure (medians)", {"floor", "shell", "shell / floor"});

  // One instance, then the launches, then the crowd: floor and shell in turn, round by round.
  Memory memory[2];
  std::vector<double> launchMs[2], spawnMs;
  for (int round = 0; round < kRounds; ++round)
    for (std::size_t i = 0; i < 2; ++i) measureMemory(programs[i], memory[i]);
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < 2; ++i) measureLaunches(programs[i], 20, launchMs[i]);
    for (int k = 0; k < 20; ++k)
      if (const Nanos t = spawnOnce(); t >= 0) spawnMs.push_back(toMs(t));
  }
  Crowd crowds[2];
  for (int round = 0; round < 3; ++round)
    for (std::size_t i = 0; i < 2; ++i) measureCrowd(programs[i], crowd, 5, crowds[i]);

  compared("private dirty memory, one instance", median(memory[0].dirtyKb),
           median(memory[1].dirtyKb), "kB");
  compared("  of it the stack", median(memory[0].stackKb), median(memory[1].stackKb), "kB");
  compared("PSS, one instance", median(memory[0].pssKb), median(memory[1].pssKb), "kB");

  const std::string many = std::to_string(crowd) + " at once";
  compared(many + ": total PSS", median(crowds[0].totalPssMb), median(crowds[1].totalPssMb), "MB");
  compared("  PSS per instance", median(crowds[0].totalPssMb) * 1024.0 / crowd,
           median(crowds[1].totalPssMb) * 1024.0 / crowd, "kB");
  compared("  idle CPU of all together (% of one core)", median(crowds[0].cpuPercent),
           median(crowds[1].cpuPercent), "%", 2);
  for (const auto& [label, q] : {std::pair{"  tick after the second, p10", 0.1},
                                 std::pair{"  tick after the second, median", 0.5},
                                 std::pair{"  tick after the second, p90", 0.9},
                                 std::pair{"  tick after the second, slowest", 1.0}})
    compared(label, percentile(crowds[0].tickLagMs, q), percentile(crowds[1].tickLagMs, q), "ms",
             2);
  if (crowds[0].failed + crowds[1].failed > 0)
    std::printf("  (instances without a first frame in 60 s: floor %d, shell %d)\n",
                crowds[0].failed, crowds[1].failed);

  const double spawn = median(spawnMs);
  compared("launch: F1 to the repainted menu", median(launchMs[0]), median(launchMs[1]), "ms", 3);
  row("  posix_spawn + waitpid alone", {fixed(spawn, "ms", 3)});
  compared("  over posix_spawn + waitpid", median(launchMs[0]) - spawn, median(launchMs[1]) - spawn,
           "ms", 3);
  row("  the shell's over the floor's",
      {"", fixed(median(launchMs[1]) - median(launchMs[0]), "ms", 3)});

  const std::string build = besideSelf("../CMakeFiles");
  const std::vector<Frame> floorFrame =
      largestFrames(besideSelf("CMakeFiles"), {"floor_menu.dir"}, 1);
  const std::vector<Frame> shellFrames = largestFrames(
      build, {"menu_shell.dir", "shell_core.dir", "console_term.dir", "console_model.dir"}, 5);
  if (shellFrames.empty()) std::printf("stack frames: no .su files under %s\n", build.c_str());
  for (std::size_t i = 0; i < shellFrames.size(); ++i) {
    std::printf(
        "%-50s %18s %18s   %s\n", i == 0 ? "largest stack frames (goal: none over 4 KB)" : "",
        i == 0 && !floorFrame.empty() ? fixed(floorFrame[0].bytes / 1024.0, "KB", 1).c_str() : "",
        fixed(shellFrames[i].bytes / 1024.0, "KB", 1).c_str(), shellFrames[i].function.c_str());
  }
  if (access("/usr/bin/valgrind", X_OK) != 0) {
    std::printf("\ninstruction counts skipped: valgrind is not installed\n");
  } else {
    constexpr int kTurns = 20;
    double first[2] = {-1, -1}, turn[2] = {-1, -1};
    for (std::size_t i = 0; i < 2; ++i) {
      const std::vector<double> parts =
          callgrindParts(programs[i].argv, 0, false, programs[i].firstWait, dir);
      if (parts.size() > 1) first[i] = parts[0];
      // Turns beside a run as long without keys: the clock's ticks cancel out.
      const std::vector<double> idle = callgrindParts(programs[i].argv, kTurns, false, "", dir);
      const std::vector<double> turned = callgrindParts(programs[i].argv, kTurns, true, "", dir);
      if (!idle.empty() && !turned.empty()) turn[i] = (turned[0] - idle[0]) / kTurns;
    }
    compared("instructions, exec to the first frame", first[0] / 1e3, first[1] / 1e3, "K");
    compared("instructions per page turn", turn[0] / 1e3, turn[1] / 1e3, "K", 2);
  }
  return 0;
}
