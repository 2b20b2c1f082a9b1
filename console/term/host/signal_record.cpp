// The handlers and what they record: process-wide atomics, since a handler reaches nothing else,
// and the crash path's modes and bytes, prepared where a handler may not prepare anything.
#include "console/term/host/signal_record.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::atomic<int> gInterrupt{0};
std::atomic<int> gResized{0};
std::atomic<int> gStopRequested{0};
std::atomic<int> gContinued{0};
std::atomic<int> gEndSignal{0};  // the first signal that ends the program
std::atomic<int> gWakeFd{-1};
std::atomic<bool> gHeld{false};  // a record holds the signals
// From the start of a hand-over until raw mode is back: keyboard signals are the program's.
std::atomic<bool> gHandingOver{false};
std::atomic<pid_t> gJob{0};  // the process group of the program that runs, if any
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<pid_t>::is_always_lock_free);

// What the crash path writes and sets.
int gCrashInFd = -1, gCrashOutFd = -1;
termios gCrashModes{};
char gCrashBytes[SignalRecord::kCrashBytes];
std::size_t gCrashSize = 0;

// What remove puts back of each action install found: its handler and its flags. Not its mask,
// most of a struct sigaction (the C library's signal set is 128 bytes): the dispositions a
// program has from exec are SIG_DFL or SIG_IGN, which have none, and a handler set before the
// record is opened (a sanitizer's crash handler) comes back with the flags that say how it is
// called.
struct OldAction {
  // One or the other, as in struct sigaction.
  union {
    void (*handler)(int);                         // without SA_SIGINFO in flags
    void (*infoHandler)(int, siginfo_t*, void*);  // with it
  };
  int flags;
};
OldAction gOldActions[kSignalSlots];
bool gInstalled[kSignalSlots];

OldAction kept(const struct sigaction& action) {
  OldAction old{};
  if (action.sa_flags & SA_SIGINFO)
    old.infoHandler = action.sa_sigaction;
  else
    old.handler = action.sa_handler;
  old.flags = action.sa_flags;
  return old;
}

void putBack(int sig, const OldAction& old) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  if (old.flags & SA_SIGINFO)
    action.sa_sigaction = old.infoHandler;
  else
    action.sa_handler = old.handler;
  action.sa_flags = old.flags;
  sigaction(sig, &action, nullptr);
}

void wake() {
  int fd = gWakeFd.load();
  if (fd >= 0) {
    char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);  // a full pipe already wakes the poll
  }
}

void onSignal(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  SignalRecord::record(sig, info);
  errno = savedErrno;
}

void onCrash(int sig) {
  // SA_RESETHAND has made the disposition the default again.
  if (gHeld.load()) {
    if (const pid_t job = gJob.load(); job > 0) {
      // The program holds the terminal: it goes as on a hang-up.
      kill(-job, SIGHUP);
      kill(-job, SIGCONT);
    } else if (!gHandingOver.load()) {
      tcsetattr(gCrashInFd, TCSANOW, &gCrashModes);
      [[maybe_unused]] ssize_t n = ::write(gCrashOutFd, gCrashBytes, gCrashSize);
    }
  }
  raise(sig);  // blocked until the handler returns, then the default action
}

}  // namespace

void SignalRecord::record(int sig, const siginfo_t* info) {
  // The terminal raises SIGINT, SIGQUIT and SIGTSTP for the keys typed at it. In raw mode only
  // Ctrl-C does (the quit and suspend keys are ordinary keys), so a SIGQUIT or SIGTSTP from the
  // terminal, and any of them during a hand-over, were typed for the started program. (The
  // kernel sends others as well, SIGHUP on a hang-up, SIGXCPU: those count.)
  const bool keyboard = sig == SIGINT || sig == SIGQUIT || sig == SIGTSTP;
  const bool fromTerminal = keyboard && info != nullptr && info->si_code == SI_KERNEL;
  const bool forTheProgram = fromTerminal && (gHandingOver.load() || sig != SIGINT);
  switch (sig) {
    case SIGINT:
      if (!forTheProgram) gInterrupt.store(1);
      break;
    case SIGWINCH:
      gResized.store(1);
      break;
    case SIGTSTP:
      if (!forTheProgram) gStopRequested.store(1);
      break;
    case SIGCONT:
      gContinued.store(1);
      break;
    case SIGCHLD:
      break;  // the wake-up is all
    default: {
      if (forTheProgram) break;
      int none = 0;
      gEndSignal.compare_exchange_strong(none, sig);
    }
  }
  wake();
}

bool SignalRecord::held() {
  return gHeld.load();
}

HostError SignalRecord::open() {
  if (isOpen()) return {};
  bool free = false;
  if (!gHeld.compare_exchange_strong(free, true)) return {EBUSY, "the signals are already in use"};
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    const int error = errno;
    gHeld.store(false);
    return {error, "cannot create a pipe for signals"};
  }
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  return {};
}

void SignalRecord::close() {
  if (!isOpen()) return;
  remove();
  gWakeFd.store(-1);
  ::close(wakeRead_);
  ::close(wakeWrite_);
  wakeRead_ = wakeWrite_ = -1;
  gHeld.store(false);
}

void SignalRecord::drainWake() const {
  char buffer[64];
  while (wakeRead_ >= 0 && ::read(wakeRead_, buffer, sizeof buffer) > 0) {
  }
}

void SignalRecord::install() {
  gInterrupt.store(0);
  gResized.store(0);
  gStopRequested.store(0);
  gContinued.store(0);
  gEndSignal.store(0);
  gHandingOver.store(false);
  gJob.store(0);
  gWakeFd.store(wakeWrite_);
  // Each handler is set in one call that also hands back the old action. The signals wait
  // meanwhile, so one the caller ignores and that comes before its action is put back is
  // dropped, as it would have been, rather than caught.
  sigset_t all, before;
  sigfillset(&all);
  const bool blocked = sigprocmask(SIG_BLOCK, &all, &before) == 0;
  forEachHandled([](int sig, SignalKind kind) {
    gInstalled[sig] = false;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    if (kind == SignalKind::kCrash) {
      action.sa_handler = onCrash;
      action.sa_flags = SA_RESETHAND;
    } else {
      action.sa_sigaction = onSignal;
      // Restarted calls keep a profile read going; poll returns anyway.
      // SIGCHLD comes for a stop too (no SA_NOCLDSTOP), which wakes the wait for a program.
      action.sa_flags = SA_SIGINFO | SA_RESTART;
    }
    struct sigaction old {};
    if (sigaction(sig, &action, &old) != 0) return;
    // A signal the caller ignores (nohup) stays ignored: it ends nothing.
    if (kind == SignalKind::kEnd && old.sa_handler == SIG_IGN) {
      sigaction(sig, &old, nullptr);
      return;
    }
    gOldActions[sig] = kept(old);
    gInstalled[sig] = true;
  });
  if (blocked) sigprocmask(SIG_SETMASK, &before, nullptr);
}

void SignalRecord::remove() {
  forEachHandled([](int sig, SignalKind) {
    if (gInstalled[sig]) putBack(sig, gOldActions[sig]);
    gInstalled[sig] = false;
  });
}

void SignalRecord::prepareCrashPath(int inFd, int outFd, const termios& modes,
                                    std::string_view resets) {
  gCrashInFd = inFd;
  gCrashOutFd = outFd;
  gCrashModes = modes;
  gCrashSize = resets.size() < sizeof gCrashBytes ? resets.size() : sizeof gCrashBytes;
  std::memcpy(gCrashBytes, resets.data(), gCrashSize);
}

bool SignalRecord::interrupted() const {
  return gInterrupt.load() != 0;
}

void SignalRecord::clearInterrupt() {
  gInterrupt.store(0);
}

bool SignalRecord::takeStopRequest() {
  return gStopRequested.exchange(0) != 0;
}

bool SignalRecord::takeContinued() {
  return gContinued.exchange(0) != 0;
}

bool SignalRecord::takeResize() {
  return gResized.exchange(0) != 0;
}

int SignalRecord::endSignal() const {
  return gEndSignal.load();
}

void SignalRecord::setHandingOver(bool handingOver) {
  gHandingOver.store(handingOver);
}

bool SignalRecord::handingOver() const {
  return gHandingOver.load();
}

void SignalRecord::setJob(pid_t group) {
  gJob.store(group);
}

void raiseWithDefaultAction(int sig) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(sig, &byDefault, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(sig);
}
