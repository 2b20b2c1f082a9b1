// shell_bench: runs the built menu shell in a pseudo-terminal, as a user's terminal would, and
// prints what it costs: the time to the first full frame, processor time and terminal bytes
// while the menu sits idle, bytes and time for a page turn, and peak resident memory.
//
// Use: shell_bench [path of menu_shell]
// Without a path it runs ../menu_shell relative to the folder holding this executable, which is
// where the build puts the shell (build/bench/shell_bench runs build/menu_shell). The shell gets
// TERM=xterm-256color and an 80x25 window, and inherits the locale of the bench. A run takes
// about 13 s. The figures are printed beside their goals; nothing is asserted, the exit status
// is 0 unless the shell cannot be run at all.
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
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

namespace {

constexpr int kRows = 25, kColumns = 80;

// Just enough of an xterm to know what the shell's output puts on the screen: cursor
// addressing, erasing, colours and UTF-8 glyphs. Scrolling is not modelled (the shell never
// scrolls the terminal); the cursor stays inside the window.
class TerminalPicture {
 public:
  struct Cell {
    char32_t ch = U' ';
    int fg = -1, bg = -1;  // -1 is the terminal's default colour
    bool bold = false, blink = false;
    bool operator==(const Cell&) const = default;
  };

  void feed(std::string_view bytes) {
    for (char c : bytes) feedByte(static_cast<unsigned char>(c));
  }

  const Cell& cell(int row, int column) const { return cells_[row][column]; }

  // The text of a row from column `column` (0-based), each cell's glyph as one character when
  // it is ASCII, '?' otherwise.
  std::string text(int row, int column, int length) const {
    std::string s;
    for (int c = column; c < column + length && c < kColumns; ++c) {
      char32_t ch = cells_[row][c].ch;
      s += ch < 128 ? static_cast<char>(ch) : '?';
    }
    return s;
  }

 private:
  enum class State { kText, kEscape, kCsi, kCharset };

  void feedByte(unsigned char b) {
    switch (state_) {
      case State::kText:
        text(b);
        return;
      case State::kEscape:
        if (b == '[') {
          state_ = State::kCsi;
          params_.clear();
          private_ = false;
        } else if (b == '(' || b == ')') {
          state_ = State::kCharset;
        } else {
          state_ = State::kText;  // other two-byte sequences change nothing shown here
        }
        return;
      case State::kCharset:
        state_ = State::kText;
        return;
      case State::kCsi:
        if (b >= '0' && b <= '9') {
          if (params_.empty()) params_.push_back(0);
          params_.back() = params_.back() * 10 + (b - '0');
        } else if (b == ';') {
          if (params_.empty()) params_.push_back(0);
          params_.push_back(0);
        } else if (b == '?' || b == '>' || b == '=') {
          private_ = true;
        } else if (b >= 0x40 && b <= 0x7E) {
          state_ = State::kText;
          if (!private_) csi(static_cast<char>(b));
        }
        return;
    }
  }

  int param(std::size_t i, int otherwise) const {
    return i < params_.size() && params_[i] != 0 ? params_[i] : otherwise;
  }

  void csi(char final) {
    switch (final) {
      case 'H':
      case 'f':
        row_ = std::clamp(param(0, 1) - 1, 0, kRows - 1);
        column_ = std::clamp(param(1, 1) - 1, 0, kColumns - 1);
        pendingWrap_ = false;
        break;
      case 'A':
        moveTo(row_ - param(0, 1), column_);
        break;
      case 'B':
        moveTo(row_ + param(0, 1), column_);
        break;
      case 'C':
        moveTo(row_, column_ + param(0, 1));
        break;
      case 'D':
        moveTo(row_, column_ - param(0, 1));
        break;
      case 'G':
        moveTo(row_, param(0, 1) - 1);
        break;
      case 'd':
        moveTo(param(0, 1) - 1, column_);
        break;
      case 'J':
        if (param(0, 0) == 2) {
          for (int r = 0; r < kRows; ++r) erase(r, 0, kColumns);
        } else if (param(0, 0) == 0) {
          erase(row_, column_, kColumns);
          for (int r = row_ + 1; r < kRows; ++r) erase(r, 0, kColumns);
        }
        break;
      case 'K':
        if (param(0, 0) == 0) erase(row_, column_, kColumns);
        if (param(0, 0) == 1) erase(row_, 0, column_ + 1);
        if (param(0, 0) == 2) erase(row_, 0, kColumns);
        break;
      case 'X':
        erase(row_, column_, column_ + param(0, 1));
        break;
      case 'b':  // repeat the last glyph
        for (int n = param(0, 1); n > 0; --n) put(last_);
        break;
      case 'm':
        sgr();
        break;
      default:
        break;
    }
  }

  void sgr() {
    if (params_.empty()) params_.push_back(0);
    for (std::size_t i = 0; i < params_.size(); ++i) {
      int p = params_[i];
      if (p == 0) {
        pen_ = Cell{};
      } else if (p == 1) {
        pen_.bold = true;
      } else if (p == 5) {
        pen_.blink = true;
      } else if (p >= 30 && p <= 37) {
        pen_.fg = p - 30;
      } else if (p == 39) {
        pen_.fg = -1;
      } else if (p >= 40 && p <= 47) {
        pen_.bg = p - 40;
      } else if (p == 49) {
        pen_.bg = -1;
      } else if (p >= 90 && p <= 97) {
        pen_.fg = p - 90 + 8;
      } else if (p >= 100 && p <= 107) {
        pen_.bg = p - 100 + 8;
      } else if ((p == 38 || p == 48) && i + 2 < params_.size() && params_[i + 1] == 5) {
        (p == 38 ? pen_.fg : pen_.bg) = params_[i + 2];
        i += 2;
      }
    }
  }

  void moveTo(int row, int column) {
    row_ = std::clamp(row, 0, kRows - 1);
    column_ = std::clamp(column, 0, kColumns - 1);
    pendingWrap_ = false;
  }

  // Erased cells take the current background, as on a terminal with back-colour erase.
  void erase(int row, int from, int to) {
    Cell blank;
    blank.bg = pen_.bg;
    for (int c = std::max(from, 0); c < std::min(to, kColumns); ++c) cells_[row][c] = blank;
  }

  void text(unsigned char b) {
    if (utf8Left_ > 0 && (b & 0xC0) == 0x80) {
      utf8_ = (utf8_ << 6) | (b & 0x3F);
      if (--utf8Left_ == 0) put(utf8_);
      return;
    }
    utf8Left_ = 0;
    if (b == 0x1B) {
      state_ = State::kEscape;
    } else if (b == '\r') {
      column_ = 0;
      pendingWrap_ = false;
    } else if (b == '\n') {
      row_ = std::min(row_ + 1, kRows - 1);
      pendingWrap_ = false;
    } else if (b == '\b') {
      moveTo(row_, column_ - 1);
    } else if (b < 0x20 || b == 0x7F) {
      // bell and other controls: nothing drawn
    } else if (b < 0x80) {
      put(b);
    } else if ((b & 0xE0) == 0xC0) {
      utf8_ = b & 0x1F;
      utf8Left_ = 1;
    } else if ((b & 0xF0) == 0xE0) {
      utf8_ = b & 0x0F;
      utf8Left_ = 2;
    } else if ((b & 0xF8) == 0xF0) {
      utf8_ = b & 0x07;
      utf8Left_ = 3;
    }
  }

  void put(char32_t ch) {
    last_ = ch;
    if (pendingWrap_) {
      column_ = 0;
      row_ = std::min(row_ + 1, kRows - 1);
      pendingWrap_ = false;
    }
    Cell& cell = cells_[row_][column_];
    cell = pen_;
    cell.ch = ch;
    if (column_ == kColumns - 1)
      pendingWrap_ = true;
    else
      ++column_;
  }

  Cell cells_[kRows][kColumns];
  Cell pen_;
  int row_ = 0, column_ = 0;
  bool pendingWrap_ = false;
  State state_ = State::kText;
  std::vector<int> params_;
  bool private_ = false;
  char32_t utf8_ = 0;
  int utf8Left_ = 0;
  char32_t last_ = U' ';
};

int changedCells(const TerminalPicture& before, const TerminalPicture& after) {
  int n = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c)
      if (!(before.cell(r, c) == after.cell(r, c))) ++n;
  return n;
}

// One shell on a pseudo-terminal, with everything it wrote and when each piece arrived.
class ShellRun {
 public:
  struct Chunk {
    Nanos at;
    std::size_t end;  // offset in output() just past this chunk
  };

  ~ShellRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }

  bool start(const std::string& shell, const std::string& profile) {
    // The window size is set before the child starts. The start time is taken before the
    // fork, so start-up figures include the fork and the exec.
    startedAt_ = now();
    pid_ = startShellOnPty(shell, profile, fd_);
    return pid_ >= 0;
  }

  pid_t pid() const { return pid_; }
  Nanos startedAt() const { return startedAt_; }
  const std::string& output() const { return output_; }
  const std::vector<Chunk>& chunks() const { return chunks_; }
  const TerminalPicture& picture() const { return picture_; }
  bool ended() const { return ended_; }

  // Waits up to timeoutMs for output and reads what has arrived; false when nothing came.
  bool pump(int timeoutMs) {
    if (ended_) return false;
    pollfd in{fd_, POLLIN, 0};
    int ready = poll(&in, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) return false;
    if (ready <= 0) return false;
    char buffer[16384];
    ssize_t n = read(fd_, buffer, sizeof buffer);
    Nanos at = now();
    if (n <= 0) {
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
      ended_ = true;  // EIO once the shell has closed the terminal
      return false;
    }
    output_.append(buffer, static_cast<std::size_t>(n));
    chunks_.push_back({at, output_.size()});
    picture_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    return true;
  }

  // Reads until `done` holds after a chunk, for at most timeoutMs; the arrival time of that
  // chunk, or nothing.
  template <typename Done>
  std::optional<Nanos> readUntil(Done done, int timeoutMs) {
    Nanos deadline = now() + Nanos{timeoutMs} * 1000000;
    while (!done()) {
      Nanos left = deadline - now();
      if (left <= 0 || ended_) return std::nullopt;
      pump(static_cast<int>(left / 1000000) + 1);
    }
    return chunks_.empty() ? startedAt_ : chunks_.back().at;
  }

  std::optional<Nanos> readUntilText(std::string_view text, std::size_t from, int timeoutMs) {
    return readUntil([&] { return output_.find(text, from) != std::string::npos; }, timeoutMs);
  }

  // Reads until nothing has arrived for quietMs.
  void settle(int quietMs) {
    while (pump(quietMs)) {
    }
  }

  // The arrival of the last chunk of the burst that holds chunk `index`: chunks less than
  // gapMs apart belong to one burst.
  Nanos burstEnd(std::size_t index, int gapMs) const {
    while (index + 1 < chunks_.size() &&
           chunks_[index + 1].at - chunks_[index].at < Nanos{gapMs} * 1000000)
      ++index;
    return chunks_[index].at;
  }

  // The index of the chunk that holds output offset `offset`.
  std::size_t chunkHolding(std::size_t offset) const {
    auto it = std::upper_bound(chunks_.begin(), chunks_.end(), offset,
                               [](std::size_t o, const Chunk& c) { return o < c.end; });
    return static_cast<std::size_t>(it - chunks_.begin());
  }

  void send(std::string_view keys) { typeKeys(fd_, keys); }

  // Ends the shell with ALT-X and reaps it: its wait status, or -1 when it had to be killed.
  int finish() {
    send("\x1bx");
    readUntil([&] { return ended_; }, 3000);
    for (int i = 0; i < 100; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      usleep(10000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  Nanos startedAt_ = 0;
  std::string output_;
  std::vector<Chunk> chunks_;
  TerminalPicture picture_;
  bool ended_ = false;
};

long long contextSwitches(pid_t pid) {
  return statusField(pid, "voluntary_ctxt_switches:") +
         statusField(pid, "nonvoluntary_ctxt_switches:");
}

std::string shellPath(int argc, char** argv) {
  if (argc > 1) return argv[1];
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "../menu_shell";
  std::string path(self, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/') + 1) + "../menu_shell";
}

// Entry names of the page-turn profile: every page differs from the next, in text and length.
constexpr std::string_view kNames[30] = {
    "Text editor",     "File manager", "Mail reader",     "Web browser",     "Calculator",
    "Calendar",        "Terminal",     "Music player",    "Spreadsheet",     "System monitor",
    "Disk usage",      "Backup",       "Network tools",   "Printer setup",   "Photo viewer",
    "News reader",     "Chat",         "Notes",           "Archive manager", "Clock settings",
    "Compiler",        "Debugger",     "Version control", "Database shell",  "Log viewer",
    "Package manager", "Remote login", "Screen saver",    "Word processor",  "Help pages"};

std::string padded(std::string_view s, std::size_t width) {
  std::string t(s.substr(0, width));
  t.resize(width, ' ');
  return t;
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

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
bool showsPage(const TerminalPicture& picture, int page) {
  for (int slot = 0; slot < 10; ++slot) {
    int row = 5 + 2 * (slot / 2);
    int column = slot % 2 == 0 ? 19 : 49;
    if (picture.text(row, column, 20) != padded(kNames[page * 10 + slot], 20)) return false;
  }
  return true;
}

constexpr std::string_view kKeyHelp = "PGDN : Next Menu";

// The key help is on the screen (the frame is whole): looked for in the picture, since the
// frame's bytes need not hold it as one piece of text.
bool showsKeyHelp(const TerminalPicture& picture) {
  for (int row = 0; row < kRows; ++row)
    if (picture.text(row, 0, kColumns).find(kKeyHelp) != std::string::npos) return true;
  return false;
}
constexpr std::string_view kPageDown = "\x1b[6~";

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
  TerminalPicture before = run.picture();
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
    TerminalPicture before = run.picture();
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
  const std::string shell = shellPath(argc, argv);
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
      benchStatus = run.finish();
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
