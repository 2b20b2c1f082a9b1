// The wait for a started program, kept by whoever owns the terminal and the signals: the
// program's process group gets the terminal while it runs, a stop is answered by continuing it
// (the programs have no job control), and a signal that ends the caller is passed on to the
// whole group first.
#pragma once

#include <sys/types.h>

class JobWatch {
 public:
  virtual ~JobWatch() = default;
  // pid leads a process group of its own. Returns once it has ended and been reaped.
  virtual void waitForJob(pid_t pid) = 0;
};
