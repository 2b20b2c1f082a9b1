// Handing the terminal to a started program's job and taking it back: from the start of a
// hand-over until it ends, keyboard signals are the program's; the start is guarded against a
// stop before the program's exec; the job gets the terminal's foreground while it runs, is
// continued whenever it stops (the programs have no job control) and is passed an end signal
// that comes meanwhile, then killed when still there after a grace time. A stop asked of this
// process itself is left to the kernel, which discards it where nothing could continue it.
//
// The terminal is handed on only when it was this process's to begin with (its foreground was
// this process group at start-up) and never once it is gone.
//
// Use:
//   TtyJobTerminal terminal(modes);  terminal.setFd(STDIN_FILENO);
//   JobHandover handover(startGuard, terminal, signals, graceMs);
//   handover.start();
//   handover.begin();                      // the modes found are put back meanwhile
//   if (handover.readyToStart() == 0) { spawn; outcome = handover.wait(pid, 0); }
//   handover.returnForeground();  ...raw mode back...;  handover.end();
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include "console/model/console_host.h"
#include "console/term/host/signal_record.h"
#include "console/term/host/start_guard.h"
#include "console/term/host/terminal_modes.h"

// The terminal as the hand-over changes it; the real one is TtyJobTerminal, tests give a fake.
class JobTerminal {
 public:
  // The terminal's foreground process group; -1 when it cannot be asked.
  virtual pid_t foreground() = 0;
  virtual void setForeground(pid_t group) = 0;
  // Makes the suspend key an ordinary key in the modes the terminal has now.
  virtual void turnSuspendKeyOff() = 0;
  // The terminal hung up or was closed: it fails even a request that reads nothing.
  virtual bool gone() = 0;

 protected:
  ~JobTerminal() = default;
};

// A terminal device. Both changes are made with SIGTTOU blocked, so that a process group that is
// not the terminal's foreground may still hand the foreground on or take it back.
class TtyJobTerminal : public JobTerminal {
 public:
  explicit TtyJobTerminal(TerminalModes& modes) : modes_(modes) {}
  void setFd(int fd) { fd_ = fd; }

  pid_t foreground() override;
  void setForeground(pid_t group) override;
  void turnSuspendKeyOff() override;
  bool gone() override;

 private:
  TerminalModes& modes_;
  int fd_ = -1;
};

class JobHandover {
 public:
  // While a program runs, the terminal is looked at this often for a hang-up.
  static constexpr int kHangUpLookMs = 250;
  // Once the program itself has ended, the rest of its job (no children of this process, so no
  // SIGCHLD comes for them) is looked for this often until the grace time is over.
  static constexpr int kJobLookMs = 20;

  // graceMs: how long a job that was passed an end signal may take to end before it is killed.
  JobHandover(GuardSwitch& guard, JobTerminal& terminal, SignalRecord& signals, int graceMs)
      : guard_(guard), terminal_(terminal), signals_(signals), graceMs_(graceMs) {}

  // At start-up: whether the terminal is this process's to hand on.
  void start();
  bool ownsTerminal() const { return ours_; }
  // The terminal is gone: nothing is handed on or taken back from here on.
  void noteHangUp() { gone_ = true; }
  bool hungUp() const { return gone_; }
  // From begin until end.
  bool handedOver() const { return signals_.handingOver(); }

  // The hand-over begins: from here a keyboard signal belongs to the program, even before it has
  // the terminal.
  void begin();
  // Just before a start: arms the guard; EAGAIN when it cannot be armed, since a start without
  // it could wait for ever (the process limit that kept the guard's thread from being made
  // would refuse the program next).
  int readyToStart();

  struct Outcome {
    ProgramEnd program;  // how the program ended
    // An end noted during the wait, for the caller's pending end: the end signal that came, or
    // SIGHUP for a hang-up of the terminal; 0: none (or pendingSignal was given).
    int endSignal = 0;
  };
  // pid leads a process group of its own. pendingSignal: the signal to pass to the job for an
  // end already pending, 0 when none is. Returns once the program has been reaped, and after an
  // end signal once the rest of its job has gone too, or been killed after the grace time.
  Outcome wait(pid_t pid, int pendingSignal);

  // The terminal's foreground back to this process group (a program may have kept it), the
  // guard off (a start that failed).
  void returnForeground();
  // A process group that is not the terminal's foreground found its reads failing: the
  // foreground back, outside any hand-over.
  void takeForegroundBack() { giveForeground(getpgrp()); }
  // Raw mode is back: the terminal raises SIGINT only for Ctrl-C again, and a stop, continue or
  // resize recorded meanwhile was the program's business.
  void end();

  // A stop asked for from outside: the process stops with SIGTSTP's default action, which the
  // kernel discards where the process group is orphaned (a login shell, say) and nothing could
  // ever continue it. Returns once continued (or at once), with the continue taken.
  void stopWhereSomethingCanContinue();

 private:
  void giveForeground(pid_t group);

  GuardSwitch& guard_;
  JobTerminal& terminal_;
  SignalRecord& signals_;
  int graceMs_;
  bool ours_ = false;  // the process group was the terminal's foreground at start-up
  bool gone_ = false;  // the terminal hung up
};
