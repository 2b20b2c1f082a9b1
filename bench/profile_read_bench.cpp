// Time and peak memory of reading profiles of directive lines of 1 KB, 1 MB and 100 MB. Each
// read runs in a child process, so its peak resident size is its own; an empty child is
// measured too, for the floor. Prints figures and checks nothing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/model/command_line.h"
#include "shell/host/system_profile_files.h"
#include "shell/profile.h"
#include "shell/profile_reader.h"

namespace {

// Writes about `size` bytes of SET and comment lines, then a MENU line and two entries.
bool writeProfile(const std::string& path, long size) {
  static const char* const kLines[] = {
      "SET TIME ON 6\r\n",      "SET BAR1 COLOR 12 BLINK\r\n", "SET DATE COLOR $0E\r\n",
      "* a comment line\r\n",   "SET KEYS ON 8\r\n",           "SET BAR3 OFF\r\n",
      "SET NAMES COLOR -1\r\n", "SET TITLE COLOR 300\r\n",
  };
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  long written = 0;
  for (int i = 0; written < size; ++i) {
    const char* line = kLines[i % 8];
    std::fputs(line, f);
    written += static_cast<long>(std::strlen(line));
  }
  std::fputs("MENU Bench\r\nShell               /bin/sh\r\nLast\r\n", f);
  return std::fclose(f) == 0;
}

struct Figures {
  double seconds = 0;
  long maxRssKb = 0;
  bool ok = false;
};

// Runs the read (or nothing, for an empty path) in a child.
Figures measure(const std::string& path) {
  int fds[2];
  Figures figures;
  if (pipe(fds) != 0) return figures;
  const pid_t child = fork();
  if (child < 0) return figures;
  if (child == 0) {
    close(fds[0]);
    double seconds = 0;
    int status = 0;
    if (!path.empty()) {
      static MenuProfile profile;
      SystemProfileFiles files;
      const CommandLine commandLine(path);
      const auto start = std::chrono::steady_clock::now();
      const ProfileOutcome outcome = readProfile(profile, commandLine, files);
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (outcome.status != ProfileOutcome::Status::read || !(profile.title == "Bench")) status = 1;
    }
    if (write(fds[1], &seconds, sizeof seconds) != sizeof seconds) status = 1;
    _exit(status);
  }
  close(fds[1]);
  if (read(fds[0], &figures.seconds, sizeof figures.seconds) != sizeof figures.seconds)
    figures.seconds = -1;
  close(fds[0]);
  int status = 0;
  struct rusage usage {};
  if (wait4(child, &status, 0, &usage) != child) return figures;
  figures.maxRssKb = usage.ru_maxrss;
  figures.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && figures.seconds >= 0;
  return figures;
}

}  // namespace

int main() {
  const struct {
    const char* label;
    long size;
  } sizes[] = {{"1 KB", 1L << 10}, {"1 MB", 1L << 20}, {"100 MB", 100L << 20}};

  const Figures floor = measure("");
  std::printf("empty child: peak RSS %ld KB\n", floor.maxRssKb);
  std::printf("%-8s %12s %10s %10s %14s\n", "profile", "bytes", "ms", "MB/s", "peak RSS KB");
  for (const auto& s : sizes) {
    const std::string path = "/tmp/profile_read_bench_" + std::to_string(getpid()) + ".pro";
    if (!writeProfile(path, s.size)) {
      std::printf("%-8s cannot write %s\n", s.label, path.c_str());
      return 1;
    }
    const Figures f = measure(path);
    std::remove(path.c_str());
    if (!f.ok) {
      std::printf("%-8s read failed\n", s.label);
      return 1;
    }
    const double mb = static_cast<double>(s.size) / (1 << 20);
    std::printf("%-8s %12ld %10.3f %10.1f %14ld\n", s.label, s.size, f.seconds * 1e3,
                f.seconds > 0 ? mb / f.seconds : 0.0, f.maxRssKb);
  }
  return 0;
}
