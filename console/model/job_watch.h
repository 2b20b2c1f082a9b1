// The wait for a started program, kept by whoever owns the terminal and the signals: the
// program's process group gets the terminal while it runs, a stop is answered by continuing it
// (the programs have no job control), and a signal that ends the caller is passed on to the
// whole group first.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>

#include "console/model/console_host.h"

class JobWatch {
 public:
  virtual ~JobWatch() = default;
  // Just before a program is started: 0, or the errno of a start that cannot be made safely,
  // which is then reported as the start's failure.
  virtual int readyToStart() { return 0; }
  // pid leads a process group of its own. Returns once it has ended and been reaped, with how
  // it ended (an exit status of 0 when that cannot be known).
  virtual ProgramEnd waitForJob(pid_t pid) = 0;
};

// The status of a process that a signal ended: this plus the signal, as shells report it.
inline constexpr int kSignalStatusBase = 128;

// How a program ended, from the status waitpid gave for it: its exit status, or the signal
// that ended it (with kSignalStatusBase + the signal as its status).
inline ProgramEnd programEndFrom(int waitStatus) {
  if (WIFEXITED(waitStatus)) return {WEXITSTATUS(waitStatus), 0};
  if (WIFSIGNALED(waitStatus))
    return {kSignalStatusBase + WTERMSIG(waitStatus), WTERMSIG(waitStatus)};
  return {};
}
