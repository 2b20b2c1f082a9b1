// launch_bench: what launching an entry costs. Runs the built menu shell in a pseudo-terminal,
// presses F1 on an entry whose program exits at once, and times the round trip from the key to
// the repainted menu's key help; next to it, the cost of posix_spawn and waitpid of the same
// program from here. Medians over 100 launches. Also prints the shell's resident memory while
// an entry's program runs.
//
// Use: launch_bench [path of menu_shell]
// Without a path it runs ../menu_shell relative to the folder holding this executable. The
// shell gets TERM=xterm-256color and an 80x25 window, and its start-up question is answered as
// xterm answers it. Prints figures; asserts nothing.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pty_shell.h"

extern char** environ;

namespace {

constexpr int kLaunches = 100;
constexpr const char* kQuickProgram = "/bin/true";

struct Spread {
  double median, p10, p90;
};

Spread spread(std::vector<Nanos> samples) {
  std::sort(samples.begin(), samples.end());
  auto at = [&](double q) {
    return static_cast<double>(samples[static_cast<std::size_t>(q * (samples.size() - 1))]) / 1e6;
  };
  return {at(0.5), at(0.1), at(0.9)};
}

void print(const char* what, const Spread& s) {
  std::printf("  %-44s median %7.3f ms   p10 %7.3f   p90 %7.3f\n", what, s.median, s.p10, s.p90);
}

std::string entryLine(const std::string& name, const std::string& program,
                      const std::string& parameters) {
  std::string line = name;
  line.resize(20, ' ');
  line += program;
  line.resize(60, ' ');
  return line + parameters + "\r\n";
}

bool hasChild(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  std::string children;
  return static_cast<bool>(in >> children);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string shell = argc > 1 ? argv[1] : besideSelf("../menu_shell");
  if (access(shell.c_str(), X_OK) != 0) {
    std::fprintf(stderr, "launch_bench: cannot run %s\n", shell.c_str());
    return 1;
  }
  char dir[] = "/tmp/launch_bench.XXXXXX";
  if (mkdtemp(dir) == nullptr) return 1;
  const std::string profile = std::string(dir) + "/bench.pro";
  std::ofstream(profile, std::ios::binary)
      << "MENU Bench\r\n"
      << entryLine("Quick", kQuickProgram, "") << entryLine("Sleep", "/bin/sleep", "1");

  // The start service alone, from this process.
  std::vector<Nanos> spawnAlone;
  for (int i = 0; i < kLaunches; ++i) {
    char* args[] = {const_cast<char*>(kQuickProgram), nullptr};
    const Nanos t0 = now();
    pid_t child = -1;
    if (posix_spawn(&child, kQuickProgram, nullptr, nullptr, args, environ) != 0) {
      std::fprintf(stderr, "launch_bench: cannot start %s\n", kQuickProgram);
      return 1;
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    spawnAlone.push_back(now() - t0);
  }

  // The start-up question is answered as xterm answers it, so the menu is drawn at once.
  PtyRun run;
  if (!run.start({shell, profile}, {.pause = false}) || !run.readUntilText(kKeyHelp, 5000)) {
    std::fprintf(stderr, "launch_bench: the shell did not show its menu\n");
    return 1;
  }
  run.settle(300);

  // F1 to the repainted menu's key help, the program exiting at once.
  std::vector<Nanos> roundTrip;
  for (int i = 0; i < kLaunches; ++i) {
    const std::size_t from = run.output().size();
    const Nanos t0 = now();
    run.send("\x1bOP");
    const std::optional<Nanos> at = run.readUntilText(kKeyHelp, 5000, from);
    if (!at) {
      std::fprintf(stderr, "launch_bench: no repaint after launch %d\n", i + 1);
      return 1;
    }
    roundTrip.push_back(*at - t0);
    run.settle(5);  // the rest of the frame, and nothing else in flight
  }

  // The shell's memory while an entry's program runs.
  const std::size_t from = run.output().size();
  run.send("\x1bOQ");
  long long rss = -1, peak = -1;
  for (int i = 0; i < 200 && rss < 0; ++i) {
    if (hasChild(run.pid())) {
      rss = statusField(run.pid(), "VmRSS:");
      peak = statusField(run.pid(), "VmHWM:");
    } else {
      usleep(5000);
    }
  }
  run.readUntilText(kKeyHelp, 5000, from);
  run.settle(50);
  run.send(kAltX);
  run.settle(200);
  std::remove(profile.c_str());
  rmdir(dir);

  const Spread alone = spread(spawnAlone), trip = spread(roundTrip);
  std::printf("launch of %s, %d times (%s)\n", kQuickProgram, kLaunches, shell.c_str());
  print("posix_spawn + waitpid alone", alone);
  print("shell round trip: F1 to the repainted menu", trip);
  std::printf("  %-44s %7.3f ms (goal: under 1 ms)\n", "added by the shell (median difference)",
              trip.median - alone.median);
  std::printf("shell memory while a program runs: VmRSS %lld kB, peak VmHWM %lld kB\n", rss, peak);
  return 0;
}
