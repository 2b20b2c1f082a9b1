// The signals the programs answer, as their handlers record them. A handler only records (a flag,
// the first signal that ends the program) and wakes the loop through a self-pipe; what it
// recorded is read here and acted on by the terminal's owner, outside any handler. The crash
// signals are the exception: their handler gives the terminal back with async-signal-safe calls
// only, from modes and bytes prepared beforehand, and re-raises.
//
// The dispositions are the process's, so one record holds them at a time.
//
// Use:
//   SignalRecord signals;
//   if (signals.open()) ...;                 // the self-pipe; EBUSY while another record is open
//   signals.prepareCrashPath(in, out, modes, resets);
//   signals.install();                       // every flag cleared, the handlers set
//   ... poll signals.wakeFd() with the rest; signals.drainWake(); signals.takeResize() ...
//   signals.remove(); signals.close();       // the caller's dispositions back as they were
#pragma once

#include <cstddef>
#include <string_view>

#include <signal.h>
#include <sys/types.h>
#include <termios.h>

#include "console/model/host_result.h"

// What the handlers make of a signal.
enum class SignalKind {
  kNotice,  // recorded for the loop: Ctrl-C, a resize, a continue, a child's change
  kEnd,     // ends the program once the terminal is given back (a stop asked for counts here)
  kCrash,   // a fault of the program itself: the terminal back at once, then the default action
};

class SignalRecord {
 public:
  SignalRecord() = default;
  ~SignalRecord() { close(); }
  SignalRecord(const SignalRecord&) = delete;
  SignalRecord& operator=(const SignalRecord&) = delete;

  // Whether some record holds the process's signals.
  static bool held();

  // Takes the signals for this record and makes the self-pipe; EBUSY while another holds them.
  HostError open();
  // Removes the handlers where they are set, closes the pipe and lets the signals go. Safe to
  // call more than once.
  void close();
  bool isOpen() const { return wakeRead_ >= 0; }

  // The self-pipe's end to poll: readable once a handler has recorded something. -1 while closed.
  int wakeFd() const { return wakeRead_; }
  // Reads the pipe empty; what came is in the flags.
  void drainWake() const;

  // Clears every flag and sets the handlers. A signal the caller ignores and whose default
  // action ends the process stays ignored: it ends nothing.
  void install();
  // Puts back the dispositions that install found: each handler with its flags (not its mask).
  void remove();
  // What the crash path writes and sets: the terminal's input with the modes found at start,
  // its output with bytes that reset any state the terminal may be in (at most kCrashBytes).
  void prepareCrashPath(int inFd, int outFd, const termios& modes, std::string_view resets);
  static constexpr std::size_t kCrashBytes = 256;

  // Ctrl-C, until cleared.
  bool interrupted() const;
  void clearInterrupt();
  // A stop asked for from outside, a continue, a resize: each true once per arrival.
  bool takeStopRequest();
  bool takeContinued();
  bool takeResize();
  // The first signal that ends the program; 0 while none came.
  int endSignal() const;

  // From the start of a hand-over until raw mode is back, keyboard signals are the started
  // program's, never this process's.
  void setHandingOver(bool handingOver);
  bool handingOver() const;
  // The process group of the program that has the terminal (0: none), for the crash path.
  void setJob(pid_t group);

  // Every signal the handlers take, with its kind: the notices, the end signals (the real-time
  // ones too) and the crash signals.
  template <typename F>
  static void forEachHandled(F f);

  // What a handler does with sig; info says where it came from (null: unknown). Public so that
  // the rule for keyboard signals is tested without a terminal.
  static void record(int sig, const siginfo_t* info);

 private:
  int wakeRead_ = -1, wakeWrite_ = -1;
};

// Ends the process by sig with its default action: what main does last with an end signal.
void raiseWithDefaultAction(int sig);

// Signals whose default action ends the process and that a program may be sent from outside.
inline constexpr int kEndSignals[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1,  SIGUSR2,
                                      SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ,  SIGVTALRM,
                                      SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
// Signals of a fault in the program itself.
inline constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
// Signals that only inform.
inline constexpr int kNoticeSignals[] = {SIGINT, SIGWINCH, SIGCONT, SIGCHLD};
// One slot per signal number: NSIG is one past the highest (SIGRTMAX, 64 on Linux).
inline constexpr int kSignalSlots = NSIG;

template <typename F>
void SignalRecord::forEachHandled(F f) {
  for (int sig : kNoticeSignals) f(sig, SignalKind::kNotice);
  // A stop asked for is treated as an end signal is: one the caller ignores stays ignored.
  f(SIGTSTP, SignalKind::kEnd);
  for (int sig : kEndSignals) f(sig, SignalKind::kEnd);
  // The real-time signals end a process by default too; the C library keeps the first few
  // for itself, below SIGRTMIN.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < kSignalSlots; ++sig) f(sig, SignalKind::kEnd);
  for (int sig : kCrashSignals) f(sig, SignalKind::kCrash);
}
