// bytes_bench: how many bytes the built menu shell sends the terminal for each kind of screen
// change, the cost that matters on a serial console or a slow link. It runs the shell on a
// pseudo-terminal (TERM=xterm-256color, 80 x 25) with a profile of two pages and prints the
// median bytes of the first frame, a clock tick, a page turn, three page turns typed at once, the
// clear before a launch, the repaint after it and the clear that ALT-X leaves (with the resets
// at the end of the program), each beside its goal. Nothing is asserted.
//
// Use: bytes_bench [path of menu_shell]
// Without a path it runs ../menu_shell relative to the folder holding this executable. A run
// takes about 15 s.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "pty_shell.h"

namespace {

// One shell on a pseudo-terminal; counts what it writes.
class Run {
 public:
  ~Run() { stopShellOnPty(pid_, fd_); }
  bool start(const std::string& shell, const std::string& profile) {
    pid_ = startShellOnPty(shell, profile, fd_);
    return pid_ > 0;
  }
  // Reads what arrives within timeoutMs; the number of bytes, 0 when nothing came.
  std::size_t pump(int timeoutMs) {
    pollfd in{fd_, POLLIN, 0};
    if (ended_ || poll(&in, 1, timeoutMs) <= 0) return 0;
    char buffer[16384];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) {
      if (n == 0 || errno != EINTR) ended_ = true;
      return 0;
    }
    return static_cast<std::size_t>(n);
  }
  // The bytes of one burst: waits up to firstMs for its start, then reads until quietMs pass
  // without output.
  std::size_t burst(int firstMs, int quietMs) {
    std::size_t total = pump(firstMs);
    if (total == 0) return 0;
    while (std::size_t n = pump(quietMs)) total += n;
    return total;
  }
  std::size_t untilEnd(int timeoutMs) {
    std::size_t total = 0;
    for (int waited = 0; !ended_ && waited < timeoutMs; waited += 50) total += pump(50);
    return total;
  }
  void send(std::string_view keys) { typeKeys(fd_, keys); }
  bool ended() const { return ended_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  bool ended_ = false;
};

std::size_t median(std::vector<std::size_t> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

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
};

void measureOnce(const std::string& shell, const std::string& profile, Figures& f) {
  Run run;
  if (!run.start(shell, profile)) return;
  f.first.push_back(run.burst(3000, 150));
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
  run.send("\x1bx");
  f.altX.push_back(run.untilEnd(3000));
}

void print(const char* what, const std::vector<std::size_t>& v, std::size_t goal) {
  if (goal > 0)
    std::printf("%-28s median %6zu B   (goal <= %zu B, %zu samples)\n", what, median(v), goal,
                v.size());
  else
    std::printf("%-28s median %6zu B   (%zu samples)\n", what, median(v), v.size());
}

}  // namespace

int main(int argc, char** argv) {
  std::string shell;
  if (argc > 1) {
    shell = argv[1];
  } else {
    std::string self = argv[0];
    const std::size_t slash = self.rfind('/');
    shell =
        (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/../menu_shell";
  }
  char folder[] = "/tmp/bytes_bench.XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string profile = std::string(folder) + "/bytes.pro";
  if (!writeProfile(profile)) return 1;

  Figures f;
  for (int i = 0; i < 3; ++i) measureOnce(shell, profile, f);
  unlink(profile.c_str());
  rmdir(folder);
  if (f.first.empty()) {
    std::fprintf(stderr, "bytes_bench: cannot run %s\n", shell.c_str());
    return 1;
  }
  std::printf("bytes_bench: %s, TERM=xterm-256color, 80x25\n", shell.c_str());
  print("first frame", f.first, 2000);
  print("clock tick", f.tick, 16);
  print("page turn", f.turn, 220);
  print("three quick page turns", f.quickTurns, 0);
  print("clear before a launch", f.launchClear, 48);
  print("repaint after a launch", f.repaint, 0);
  print("ALT-X clear", f.altX, 48);
  return 0;
}
