// Starting an entry's program on a Unix host: posix_spawn of the named file, no search and no
// shell, the parameter text split into argv, a wait that always reaps, and the error numbers a
// failed start reports.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/model/job_watch.h"
#include "shell/launch.h"

// The path: the program text's first kMaxPath characters with trailing blanks removed. argv[0]
// is the path; the other arguments are the runs of bytes above 32 in the parameter text's first
// kMaxTail characters. The program starts in a process group of its own, with every signal at
// its default and none blocked, and descriptors 0, 1 and 2 only; the watch waits for it (and
// owns what signals do meanwhile).
// terminal: the shell's terminal where the shell owned it at start-up, -1 otherwise. While the
// shell's group is its foreground, the program's group takes the foreground in the child,
// before the program runs: a program that sets the terminal's modes at once (stty raw) would
// otherwise be stopped by SIGTTOU whenever it got there before the watch handed the terminal
// over, and nothing would ever continue what the program started.
class PosixProgramStarter : public ProgramStarter {
 public:
  static constexpr std::size_t kMaxPath = 63;
  static constexpr std::size_t kMaxTail = 126;

  explicit PosixProgramStarter(JobWatch& watch, int terminal = -1)
      : watch_(watch), terminal_(terminal) {}
  std::int16_t runProgram(std::string_view path, std::string_view parameters) override;
  ProgramEnd programEnd() const override { return end_; }

 private:
  JobWatch& watch_;
  int terminal_;
  ProgramEnd end_;
};

// The error number of a start that failed with errno `error` for the program file at `path`
// (NUL-terminated, an entry's program of at most kMaxPath bytes): ENOENT is 2 when the file's
// directory exists and 3 when it does not, or is longer than any entry's path.
std::int16_t launchErrorFor(int error, const char* path);
