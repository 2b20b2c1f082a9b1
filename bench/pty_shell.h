// A program on a pseudo-terminal of 80 x 25, as a user's terminal runs it: everything it wrote
// and when each piece came, the keys typed into it and its end. Every benchmark that runs the
// menu shell or the floor program runs it with this.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench_figures.h"

inline Nanos wallNow() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return Nanos{t.tv_sec} * 1000000000 + t.tv_nsec;
}

inline constexpr std::string_view kKeyHelp = "PGDN : Next Menu";
inline constexpr std::string_view kPageDown = "\x1b[6~";
inline constexpr std::string_view kAltX = "\x1bx";
inline constexpr std::string_view kCursorQuestion = "\x1b[6n";
// xterm's answer: the question follows a repeated two-byte glyph on row 2.
inline constexpr std::string_view kXtermAnswer = "\x1b[2;4R";

// name in the folder of this executable.
inline std::string besideSelf(const std::string& name) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return name;
  const std::string path(self, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/') + 1) + name;
}

// Writes all of keys to the terminal.
inline void typeKeys(int fd, std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = write(fd, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}

// How a program is started on the terminal.
struct PtyStart {
  const char* term = "xterm-256color";  // its TERM
  // What the terminal answers the shell's cursor-position question with, as soon as it is read;
  // empty: no answer, and the shell's first frame waits out its bound for one.
  std::string_view answer = kXtermAnswer;
  // The run before this one is reaped, but the kernel may still be tearing down its memory and
  // its pseudo-terminal: a start at once would pay for part of that. A short pause first lets
  // it finish, so that no program's figure depends on which program ran before it; a crowd
  // started at once goes without.
  bool pause = true;
};

class PtyRun {
 public:
  struct Chunk {
    Nanos at, wallAt;  // its arrival, on the steady clock and on the wall clock
    std::size_t end;   // offset in output() just past it
  };

  PtyRun() = default;
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;
  // Kills the program, if it still runs, by its pid and reaps it.
  ~PtyRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }

  // Starts argv[0] with the window size set before it starts. The start time is taken before
  // the fork, so start-up figures include the fork and the exec.
  bool start(const std::vector<std::string>& argv, const PtyStart& how = {}) {
    if (how.pause) usleep(20000);
    answer_ = how.answer;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    startedAt_ = now();
    pid_ = forkpty(&fd_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", how.term, 1);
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

  // Called with each piece of output as it is read, e.g. to keep a picture of the screen.
  std::function<void(std::string_view)> onOutput;

  // Waits up to timeoutMs for output and reads what has come; false when nothing came.
  bool pump(int timeoutMs) {
    if (ended_) return false;
    pollfd in{fd_, POLLIN, 0};
    if (poll(&in, 1, timeoutMs) <= 0) return false;
    char buffer[16384];
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    const Nanos at = now(), wallAt = wallNow();
    if (n <= 0) {
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
      ended_ = true;  // EIO once the program has closed the terminal
      endedAt_ = at;
      return false;
    }
    const std::size_t before = output_.size();
    output_.append(buffer, static_cast<std::size_t>(n));
    chunks_.push_back({at, wallAt, output_.size()});
    if (onOutput) onOutput(std::string_view(buffer, static_cast<std::size_t>(n)));
    // A real terminal answers the question at once; the question may have come in two reads.
    if (!answer_.empty() &&
        output_.find(kCursorQuestion, before < 3 ? 0 : before - 3) != std::string::npos)
      send(answer_);
    return true;
  }

  // Reads until done() holds, for at most timeoutMs: the arrival of the last piece read by then
  // (the start, when none came), or nothing.
  template <typename Done>
  std::optional<Nanos> readUntil(Done done, int timeoutMs) {
    const Nanos deadline = now() + Nanos{timeoutMs} * 1000000;
    while (!done()) {
      const Nanos left = deadline - now();
      if (left <= 0 || ended_) return std::nullopt;
      pump(static_cast<int>(left / 1000000) + 1);
    }
    return chunks_.empty() ? startedAt_ : chunks_.back().at;
  }

  // Reads until text appears in the output after offset from.
  std::optional<Nanos> readUntilText(std::string_view text, int timeoutMs, std::size_t from = 0) {
    return readUntil([&] { return output_.find(text, from) != std::string::npos; }, timeoutMs);
  }

  // Reads until nothing has come for quietMs; the arrival of the last piece, if any came.
  std::optional<Nanos> settle(int quietMs) {
    std::optional<Nanos> last;
    while (pump(quietMs)) last = chunks_.back().at;
    return last;
  }

  // The bytes of one burst: waits up to firstMs for its start, then reads until quietMs pass
  // without output; 0 when nothing came.
  std::size_t burst(int firstMs, int quietMs) {
    const std::size_t before = output_.size();
    if (!pump(firstMs)) return 0;
    settle(quietMs);
    return output_.size() - before;
  }

  // The arrival of the last piece of the burst that holds piece `index`: pieces less than gapMs
  // apart belong to one burst.
  Nanos burstEnd(std::size_t index, int gapMs) const {
    while (index + 1 < chunks_.size() &&
           chunks_[index + 1].at - chunks_[index].at < Nanos{gapMs} * 1000000)
      ++index;
    return chunks_[index].at;
  }

  // Reads until the program has closed the terminal; when that was seen.
  std::optional<Nanos> readUntilEnd(int timeoutMs) {
    const Nanos deadline = now() + Nanos{timeoutMs} * 1000000;
    while (!ended_ && now() < deadline) pump(20);
    if (!ended_) return std::nullopt;
    return endedAt_;
  }

  // Whether the terminal's output processing turns each LF into CR LF.
  bool lineFeedAddsReturn() const {
    termios modes{};
    return tcgetattr(fd_, &modes) == 0 && (modes.c_oflag & (OPOST | ONLCR)) == (OPOST | ONLCR);
  }

  void send(std::string_view keys) { typeKeys(fd_, keys); }

  // Alt-X (or the keys given), then reaps the program: its wait status, or nothing when it did
  // not end (the destructor kills it).
  std::optional<int> finish(std::string_view keys = kAltX) {
    send(keys);
    readUntilEnd(30000);
    for (int i = 0; i < 3000; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      usleep(10000);
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  Nanos startedAt_ = 0, endedAt_ = 0;
  std::string output_;
  std::vector<Chunk> chunks_;
  std::string_view answer_;
  bool ended_ = false;
};
