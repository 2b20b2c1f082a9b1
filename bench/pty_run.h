// A program on an 80 x 25 pseudo-terminal with everything it wrote and when, and its instructions
// under callgrind, for the benchmarks that set the shell beside the floor program.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench_figures.h"
#include "pty_shell.h"

inline Nanos wallNow() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return Nanos{t.tv_sec} * 1000000000 + t.tv_nsec;
}

inline constexpr std::string_view kKeyHelp = "PGDN : Next Menu";
inline constexpr std::string_view kPageDown = "\x1b[6~";
inline constexpr std::string_view kCursorQuestion = "\x1b[6n";
inline constexpr std::string_view kXtermAnswer = "\x1b[2;4R";

// One program on an 80x25 pseudo-terminal, with everything it wrote and when each piece came.
class PtyRun {
 public:
  struct Chunk {
    Nanos at, wallAt;
    std::size_t end;
  };

  ~PtyRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }

  // Starts argv[0]. The run before this one is reaped, but the kernel may still be tearing down
  // its memory and its pseudo-terminal: a start at once would pay for part of that. A short
  // pause first lets it finish, so that no program's figure depends on which program ran before
  // it; a crowd started at once goes without (pause false).
  bool start(const std::vector<std::string>& argv, bool pause = true) {
    if (pause) usleep(20000);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    startedAt_ = now();
    pid_ = forkpty(&fd_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    if (pid_ < 0) return false;
    fcntl(fd_, F_SETFD, FD_CLOEXEC);  // the programs started later never hold this terminal
    return true;
  }

  pid_t pid() const { return pid_; }
  int fd() const { return fd_; }
  Nanos startedAt() const { return startedAt_; }
  const std::string& output() const { return output_; }
  const std::vector<Chunk>& chunks() const { return chunks_; }
  bool ended() const { return ended_; }

  // Waits up to timeoutMs for output; false when nothing came.
  bool pump(int timeoutMs) {
    if (ended_) return false;
    pollfd in{fd_, POLLIN, 0};
    if (poll(&in, 1, timeoutMs) <= 0) return false;
    char buffer[16384];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    const Nanos at = now(), wallAt = wallNow();
    if (n <= 0) {
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
      ended_ = true;
      endedAt_ = at;
      return false;
    }
    const std::size_t before = output_.size();
    output_.append(buffer, static_cast<std::size_t>(n));
    chunks_.push_back({at, wallAt, output_.size()});
    // A real terminal answers the shell's cursor-position question at once; without an answer
    // the shell's first frame would wait out its bound, which no user's terminal makes it do.
    // The answer is xterm's: the question follows a repeated two-byte glyph on row 2.
    if (output_.find(kCursorQuestion, before < 3 ? 0 : before - 3) != std::string::npos)
      send(kXtermAnswer);
    return true;
  }

  // Reads until text appears in the output after offset from; false when it did not in time.
  bool readUntilText(std::string_view text, int timeoutMs, std::size_t from = 0) {
    const Nanos deadline = now() + Nanos{timeoutMs} * 1000000;
    while (output_.find(text, from) == std::string::npos) {
      const Nanos left = deadline - now();
      if (left <= 0 || ended_) return false;
      pump(static_cast<int>(left / 1000000) + 1);
    }
    return true;
  }

  // Reads until nothing has come for quietMs; the arrival of the last chunk, if any came.
  std::optional<Nanos> settle(int quietMs) {
    std::optional<Nanos> last;
    while (pump(quietMs)) last = chunks_.back().at;
    return last;
  }

  // Reads until the program has closed the terminal; when that was seen.
  std::optional<Nanos> readUntilEnd(int timeoutMs) {
    const Nanos deadline = now() + Nanos{timeoutMs} * 1000000;
    while (!ended_ && now() < deadline) pump(20);
    if (!ended_) return std::nullopt;
    return endedAt_;
  }

  void send(std::string_view keys) { typeKeys(fd_, keys); }

  // Alt-X (or the keys given), then reaps the program; false when it had to be killed.
  bool finish(std::string_view keys = "\x1bx") {
    send(keys);
    readUntilEnd(30000);
    for (int i = 0; i < 3000; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return true;
      }
      usleep(10000);
    }
    return false;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  Nanos startedAt_ = 0, endedAt_ = 0;
  std::string output_;
  std::vector<Chunk> chunks_;
  bool ended_ = false;
};

// The instructions counted in a callgrind output file, or -1.
inline double callgrindTotal(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  double total = -1;
  while (std::getline(in, line))
    if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
      total = std::atof(line.c_str() + line.find(':') + 1);
  return total;
}

// The instructions of a run under callgrind, one figure per part: the run waits for its first
// frame and 300 ms of quiet, then `rounds` times PgDn (or no key when pressKeys is false) and
// 150 ms of quiet, and ends with Alt-X. A dumpBefore function (a callgrind pattern) ends a part
// each time it is entered; without one the run is one part. dir holds callgrind's files while it
// runs; none when the run failed.
inline std::vector<double> callgrindParts(const std::vector<std::string>& program, int rounds,
                                          bool pressKeys, const std::string& dumpBefore,
                                          const std::string& dir) {
  const std::string out = dir + "/callgrind.out";
  std::vector<std::string> argv = {"/usr/bin/valgrind", "--tool=callgrind", "-q",
                                   "--callgrind-out-file=" + out};
  if (!dumpBefore.empty()) argv.push_back("--dump-before=" + dumpBefore);
  argv.insert(argv.end(), program.begin(), program.end());
  PtyRun run;
  if (!run.start(argv) || !run.readUntilText(kKeyHelp, 60000)) return {};
  run.settle(300);
  for (int i = 0; i < rounds; ++i) {
    if (pressKeys) run.send(kPageDown);
    run.settle(150);
  }
  if (!run.finish()) return {};
  // Parts dumped on the way are out.1, out.2, ...; the last is out itself.
  std::vector<std::string> files;
  for (int part = 1; access((out + "." + std::to_string(part)).c_str(), F_OK) == 0; ++part)
    files.push_back(out + "." + std::to_string(part));
  files.push_back(out);
  std::vector<double> parts;
  for (const std::string& file : files) {
    parts.push_back(callgrindTotal(file));
    std::remove(file.c_str());
  }
  return parts;
}

// Instructions of a whole run under callgrind (none when the run failed): a start that ends at
// Alt-X at once, or one with PgDn turns first.
inline std::optional<double> callgrindInstructions(const std::vector<std::string>& program,
                                                   int turns, const std::string& dir) {
  const std::vector<double> parts = callgrindParts(program, turns, true, "", dir);
  if (parts.empty() || parts.back() < 0) return std::nullopt;
  return parts.back();
}

// name in the folder of this executable.
inline std::string besideSelf(const std::string& name) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return name;
  const std::string path(self, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/') + 1) + name;
}

inline bool writeFile(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

inline std::string padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

// Thirty entries whose names differ from page to page.
inline std::string benchProfile() {
  std::string p = "MENU Bench\r\n";
  for (int i = 1; i <= 30; ++i)
    p += padded("Entry number " + std::to_string(i), 20) + padded("/bin/true", 40) +
         padded("--entry " + std::to_string(i), 20) + "\r\n";
  return p;
}

// The floor draws what the shell draws: the shell's first frame on profile and its turns to pages
// 1, 2 and 0, written to files in dir, for floor_menu's command line; none when the shell failed.
inline std::vector<std::string> floorFrames(const std::string& shell, const std::string& profile,
                                            const std::string& dir) {
  std::vector<std::string> frames = {dir + "/frame", dir + "/page1", dir + "/page2",
                                     dir + "/page0"};
  PtyRun run;
  if (!run.start({shell, profile}) || !run.readUntilText(kKeyHelp, 5000)) return {};
  run.settle(30);
  std::size_t from = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (i > 0) {
      run.send(kPageDown);
      run.settle(30);
    }
    writeFile(frames[i], std::string_view(run.output()).substr(from));
    from = run.output().size();
  }
  run.finish();
  return frames;
}

// The files a comparison bench works with, in a new folder /tmp/NAME.XXXXXX: the bench profile,
// and the floor's frames drawn from the shell's on it. They go with the folder at the end.
struct FloorFiles {
  std::string dir, profile;
  std::vector<std::string> frames;

  // False when the folder, the profile or the frames could not be made.
  bool make(const std::string& shell, const std::string& name) {
    std::string folder = "/tmp/" + name + ".XXXXXX";
    if (!mkdtemp(folder.data())) return false;
    dir = folder;
    profile = dir + "/bench.pro";
    if (!writeFile(profile, benchProfile())) return false;
    frames = floorFrames(shell, profile, dir);
    return !frames.empty();
  }
  ~FloorFiles() {
    for (const std::string& f : frames) std::remove(f.c_str());
    if (!profile.empty()) std::remove(profile.c_str());
    if (!dir.empty()) rmdir(dir.c_str());
  }
  // The floor's command line: floor_menu and its frame files.
  std::vector<std::string> floorArgv(const std::string& floor) const {
    return {floor, frames[0], frames[1], frames[2], frames[3]};
  }
};
