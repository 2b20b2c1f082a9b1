// Starting an entry's program on a Unix host: posix_spawn of the named file, no search and no
// shell, the parameter text split into argv, a wait that always reaps, and the error numbers a
// failed start reports.
#pragma once

#include <cstdint>
#include <string_view>

#include "shell/launch.h"

// The path: the program text's first kMaxPath characters with trailing blanks removed. argv[0]
// is the path; the other arguments are the runs of bytes above 32 in the parameter text's first
// kMaxTail characters. While the program runs SIGINT and SIGQUIT are ignored here, so the
// terminal's interrupt keys reach only the program; the program starts with every signal at its
// default and none blocked. A SIGTERM or SIGHUP that arrives meanwhile is passed on to the
// program, which is killed if it has not ended three seconds later; once it has been reaped the
// signal is raised again for the caller's own handler.
class PosixProgramStarter : public ProgramStarter {
 public:
  static constexpr std::size_t kMaxPath = 63;
  static constexpr std::size_t kMaxTail = 126;

  std::int16_t runProgram(std::string_view path, std::string_view parameters) override;
};

// The error number of a start that failed with errno `error` for the program file at `path`
// (NUL-terminated): ENOENT is 2 when the file's directory exists and 3 when it does not.
std::int16_t launchErrorFor(int error, const char* path);
