// Whether the program files of the entries can be started, found out without starting them
// (shell/host/system_program_files.h asks the machine).
#pragma once

#include <cstdint>
#include <string>

// Whether an entry's program can be started, asked without starting it.
class ProgramFiles {
 public:
  virtual ~ProgramFiles() = default;
  // 0 when path names a regular file the user may execute, else the error number a start
  // would report (2 no such file, 3 no such directory, 5 not executable, ...).
  virtual std::int16_t launchError(const char* path) = 0;
  // The interpreter named by the #! line that the program file starts with, or empty when it
  // has none or cannot be read: it explains an error 2 or 5 of a file that exists.
  virtual std::string scriptInterpreter(const char* /*path*/) { return {}; }
  // Where a search of PATH would find a program named without a directory, as a shell finds
  // it: the first PATH directory that holds such a file that can be started. Empty when none
  // does. The menu itself never searches PATH; this tells a user what to write instead.
  virtual std::string onPath(const char* /*name*/) { return {}; }
};
