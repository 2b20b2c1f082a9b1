// The program files on this machine, asked without starting them.
#pragma once

#include <cstdint>
#include <string>

#include "shell/program_files.h"

// The machine's files, looked at from the current directory as the shell starts them. A
// regular file the user may execute still fails to start when it is neither an ELF program nor
// a script whose #! interpreter can be started (11, or the interpreter's 2 or 5).
class SystemProgramFiles : public ProgramFiles {
 public:
  std::int16_t launchError(const char* path) override;
  std::string scriptInterpreter(const char* path) override;
  std::string onPath(const char* name) override;
};
