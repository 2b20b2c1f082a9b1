// The terminal host: set-up and its undo, key input, frames, the hand-over to a started program
// and the wait for it, and the signals, acted on outside their handlers.
#include "console/term/host/terminal_host.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/model/screen.h"
#include "console/term/host/terminal_probe.h"
#include "console/term/input/mouse_report.h"
#include "console/term/input/terminfo_keys.h"
#include "console/term/terminfo/mouse_support.h"

namespace {

// What the handlers record. One host owns the signals at a time.
std::atomic<int> gInterrupt{0};
std::atomic<int> gResized{0};
std::atomic<int> gStopRequested{0};
std::atomic<int> gContinued{0};
std::atomic<int> gEndSignal{0};  // the first signal that ends the program
std::atomic<int> gWakeFd{-1};
std::atomic<bool> gHostActive{false};
// From the start of a hand-over until raw mode is back: keyboard signals are the program's.
std::atomic<bool> gHandingOver{false};
std::atomic<pid_t> gJob{0};  // the process group of the program that runs, if any
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<pid_t>::is_always_lock_free);

// What the crash path writes and sets, prepared at start.
int gCrashInFd = -1, gCrashOutFd = -1;
termios gCrashModes{};
char gCrashBytes[256];
std::size_t gCrashSize = 0;

// Signals whose default action ends the process and that a program may be sent from outside.
// Each restores the terminal and then ends the program by the same signal.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                               SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
// Signals of a fault in the program itself: only async-signal-safe calls before re-raising.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};
// Signals that only inform, and the stop request.
constexpr int kNoticeSignals[] = {SIGINT, SIGWINCH, SIGCONT, SIGCHLD};

enum class Kind { kNotice, kEnd, kCrash };

constexpr int kMaxSignal = 65;
struct sigaction gOldActions[kMaxSignal];
bool gInstalled[kMaxSignal];

// The real-time signals end a process by default too; glibc keeps the first few for itself.
template <typename F>
void forEachHandledSignal(F f) {
  for (int sig : kNoticeSignals) f(sig, Kind::kNotice);
  // A stop asked for is treated as an end signal is: one the caller ignores stays ignored.
  f(SIGTSTP, Kind::kEnd);
  for (int sig : kEndSignals) f(sig, Kind::kEnd);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && sig < kMaxSignal; ++sig) f(sig, Kind::kEnd);
  for (int sig : kCrashSignals) f(sig, Kind::kCrash);
}

void wake() {
  int fd = gWakeFd.load();
  if (fd >= 0) {
    char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);  // a full pipe already wakes the poll
  }
}

void recordSignal(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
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
  errno = savedErrno;
}

void onCrash(int sig) {
  // SA_RESETHAND has made the disposition the default again.
  if (gHostActive.load()) {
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

long nowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void drain(int fd) {
  char buffer[64];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

// Runs f with SIGTTOU blocked: a process group that is not the terminal's foreground may then
// still hand the foreground on or take it back.
template <typename F>
void withoutTtou(F f) {
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  f();
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace

bool terminalHungUp(short pollEvents, bool readGaveEndOfFile) {
  if (pollEvents & (POLLHUP | POLLERR | POLLNVAL)) return true;
  return (pollEvents & POLLIN) && readGaveEndOfFile;
}

TerminalHost::~TerminalHost() {
  restoreTerminal();
}

HostError TerminalHost::start(int inFd, int outFd, const TerminalOptions& options) {
  if (undoCount_ > 0 || gHostActive.load()) return {EBUSY, "the terminal is already in use"};
  if (const HostError error = modes_.capture(inFd))
    return {error.number, "standard input is not a terminal"};
  // Frames written into a pipe or a file would be of no use to anyone.
  if (!isatty(outFd)) return {ENOTTY, "standard output is not a terminal"};
  options_ = options;
  inFd_ = inFd;
  sink_.fd = outFd;
  foreground_ = tcgetpgrp(inFd) == getpgrp();
  ending_ = hungUp_ = false;
  end_ = {};

  glyphs_ = options.glyphs;
  decoder_.setDelayMs(options.loneEscapeWaitMs);
  {
    // The entry's buffer is on the heap: off the stack, and only the bytes read are touched.
    const auto entry = std::make_unique<const TerminfoEntry>(options.term);
    caps_.emplace(TerminalCaps::fromTerminfo(*entry));
    addTerminfoKeys(*entry, decoder_);
    // The answer is read from the input: only where that is the terminal written to, and where
    // a key the program leaves queued need not be read past.
    struct stat in {
    }, out{};
    probeWanted_ = terminalCanAnswer(options.term, *entry, *caps_) && !options.leaveKeysQueued &&
                   fstat(inFd, &in) == 0 && fstat(outFd, &out) == 0 && in.st_rdev == out.st_rdev;
  }
  probeSent_ = probeAnswered_ = false;
  renderer_.emplace(*caps_, glyphs_, sink_);
  renderer_->setLineFeedReturns((modes_.found().c_oflag & (OPOST | ONLCR)) == (OPOST | ONLCR));

  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return {errno, "cannot create a pipe for signals"};
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  sink_.wakeFd = wakeRead_;
  push(Undo::kWakePipe);
  gHostActive.store(true);
  // Without a timerfd the clock's wait falls back to a timeout.
  if (wallTimer_.open()) push(Undo::kSecondTimer);

  prepareCrashPath();
  installHandlers();
  push(Undo::kSignals);

  if (const HostError error = modes_.enterRaw()) {
    unwind();
    return {error.number, "cannot set the terminal's modes"};
  }
  push(Undo::kModes);

  updateSize();
  push(Undo::kDisplay);
  return {};
}

void TerminalHost::usePointer(const PointerMap* map) {
  if (!renderer_) return;
  const bool on = map != nullptr &&
                  mouseReportingWanted(std::getenv("MENU_MOUSE"), std::getenv("TERM"), *caps_);
  decoder_.setPointerMap(on ? map : nullptr);
  renderer_->setMouseReporting(on);
  prepareCrashPath();  // the crash path's resets now include mouse reporting off
}

void TerminalHost::prepareCrashPath() {
  gCrashInFd = inFd_;
  gCrashOutFd = sink_.fd;
  gCrashModes = modes_.found();
  const std::string_view bytes = renderer_->restoreSequenceAnyState();
  gCrashSize = bytes.size() < sizeof gCrashBytes ? bytes.size() : sizeof gCrashBytes;
  std::memcpy(gCrashBytes, bytes.data(), gCrashSize);
}

void TerminalHost::unwind() {
  while (undoCount_ > 0) {
    switch (undo_[--undoCount_]) {
      case Undo::kDisplay:
        renderer_->release();
        break;
      case Undo::kModes:
        restoreModes();
        break;
      case Undo::kSignals:
        removeHandlers();
        break;
      case Undo::kSecondTimer:
        wallTimer_.close();
        second_.reset();
        break;
      case Undo::kWakePipe:
        gWakeFd.store(-1);
        close(wakeRead_);
        close(wakeWrite_);
        wakeRead_ = wakeWrite_ = sink_.wakeFd = -1;
        gHostActive.store(false);
        break;
    }
  }
}

void TerminalHost::restoreTerminal() {
  startGuard_.stop();
  unwind();
}

void TerminalHost::restoreModes() {
  // A terminal that no longer takes output would never let the modes wait for it to drain.
  if (sink_.stuck || hungUp_)
    modes_.restoreAtOnce();
  else
    modes_.restore();
}

void TerminalHost::installHandlers() {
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
  forEachHandledSignal([](int sig, Kind kind) {
    gInstalled[sig] = false;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    if (kind == Kind::kCrash) {
      action.sa_handler = onCrash;
      action.sa_flags = SA_RESETHAND;
    } else {
      action.sa_sigaction = recordSignal;
      // Restarted calls keep a profile read going; poll returns anyway.
      // SIGCHLD comes for a stop too (no SA_NOCLDSTOP), which wakes the wait for a program.
      action.sa_flags = SA_SIGINFO | SA_RESTART;
    }
    if (sigaction(sig, &action, &gOldActions[sig]) != 0) return;
    // A signal the caller ignores (nohup) stays ignored: it ends nothing.
    if (kind == Kind::kEnd && gOldActions[sig].sa_handler == SIG_IGN) {
      sigaction(sig, &gOldActions[sig], nullptr);
      return;
    }
    gInstalled[sig] = true;
  });
  if (blocked) sigprocmask(SIG_SETMASK, &before, nullptr);
}

void TerminalHost::removeHandlers() {
  forEachHandledSignal([](int sig, Kind) {
    if (gInstalled[sig]) sigaction(sig, &gOldActions[sig], nullptr);
    gInstalled[sig] = false;
  });
}

void TerminalHost::endBy(int sig) {
  if (ending_) return;
  ending_ = true;
  end_ = {128 + sig, sig};
}

void TerminalHost::noteEndSignal() {
  if (int sig = gEndSignal.load()) endBy(sig);
}

void TerminalHost::actOnSignals() {
  noteEndSignal();
  if (ending_ || suspended_ || undoCount_ == 0) return;
  if (gStopRequested.exchange(0)) stopIfSomethingCanContinue();
  if (gContinued.exchange(0)) takeTerminalBack();  // stopped from outside, where modes may change
  if (gResized.exchange(0)) updateSize();
}

void TerminalHost::stopIfSomethingCanContinue() {
  renderer_->release();
  restoreModes();
  // The stop is left to the kernel, with SIGTSTP's default action: it discards the stop when
  // the process group is orphaned (a login shell, say), where nothing could ever continue it.
  struct sigaction byDefault {
  }, mine{};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, &mine);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
  gContinued.store(0);
  takeTerminalBack();
}

void TerminalHost::takeTerminalBack() {
  modes_.enterRaw();
  updateSize();
  renderer_->requestFullRedraw();
}

void TerminalHost::takeForegroundBack() {
  setForeground(getpgrp());
  takeTerminalBack();  // the modes may not have been settable without it
}

void TerminalHost::setForeground(pid_t group) {
  // Only a terminal that was ours to begin with is handed on and taken back: a program that
  // ran a job-control shell may have left its own group the foreground (killed, say).
  if (!foreground_ || hungUp_ || tcgetpgrp(inFd_) == group) return;
  withoutTtou([&] { tcsetpgrp(inFd_, group); });
}

void TerminalHost::turnSuspendKeyOff() {
  // The job is stopped, so the change cannot cross one of its own; a job-control shell started
  // from the menu is never stopped itself and keeps the key for its own jobs. The next
  // hand-over gives the modes found again.
  if (!foreground_ || hungUp_) return;
  withoutTtou([&] { modes_.turnSuspendKeyOff(); });
}

void TerminalHost::updateSize() {
  winsize size{};
  if (ioctl(sink_.fd, TIOCGWINSZ, &size) != 0 && ioctl(inFd_, TIOCGWINSZ, &size) != 0) size = {};
  renderer_->setTerminalSize(size.ws_col, size.ws_row);
}

bool TerminalHost::terminalGone() const {
  winsize size{};
  return ioctl(inFd_, TIOCGWINSZ, &size) != 0 && errno != EINTR;
}

void TerminalHost::hangUp() {
  hungUp_ = true;
  endBy(SIGHUP);
}

bool TerminalHost::inputWaiting() {
  pollfd in{inFd_, POLLIN, 0};
  if (hungUp_ || poll(&in, 1, 0) <= 0) return false;
  // Input reported with none queued is the end of file.
  int queued = 0;
  const bool endOfFile = ioctl(inFd_, FIONREAD, &queued) != 0 || queued == 0;
  if (terminalHungUp(in.revents, endOfFile)) {
    hangUp();
    return false;
  }
  return (in.revents & POLLIN) != 0;
}

void TerminalHost::fillDecoder() {
  // One byte at a time, and only until a key is complete: the keys after it stay in the
  // terminal's queue, where a program started next finds them.
  for (int i = 0; i < 256 && decoder_.room() > 0 && !hungUp_; ++i) {
    long now = nowMs();
    if (decoder_.hasKey(now)) return;
    // Keys typed while a program ran and a pause was answered come first, in their order.
    if (heldHead_ < heldEnd_) {
      decoder_.feed(&held_[heldHead_++], 1, now);
      if (heldHead_ == heldEnd_) heldHead_ = heldEnd_ = 0;
      continue;
    }
    unsigned char byte;
    const ssize_t n = ::read(inFd_, &byte, 1);
    if (n == 1) {
      decoder_.feed(&byte, 1, now);
      if (probeSent_ && !probeAnswered_) takeProbeAnswer();
      continue;
    }
    // Raw mode's reads give 0 when nothing is typed, and also at the end of file. A read in a
    // process group that is not the terminal's foreground fails with EIO where nothing could
    // stop the group (a login shell's): that is no hang-up while the terminal is still there.
    // Another group took it (one a job-control shell left behind, say): it is taken back.
    if (n < 0 && errno == EIO && foreground_ && !hungUp_ && !terminalGone())
      takeForegroundBack();
    else if (n < 0 && errno != EAGAIN && errno != EINTR)
      hangUp();
    else if (n == 0)
      inputWaiting();
    return;
  }
}

bool TerminalHost::keyWaiting() {
  actOnSignals();
  if (ending_) return false;
  if (gInterrupt.load()) return true;
  if (decoder_.hasKey(nowMs())) return true;
  if (options_.leaveKeysQueued) return inputWaiting();
  fillDecoder();
  return !ending_ && (decoder_.hasKey(nowMs()) || gInterrupt.load());
}

int TerminalHost::takeKey() {
  if (ending_) return -1;
  if (!decoder_.hasKey(nowMs())) fillDecoder();
  int key = decoder_.next(nowMs());
  if (key < 0) return key;
  // Ctrl-L stays a key for the program, and also repaints a garbled terminal.
  if (key == 12 && !decoder_.tookScanCode()) requestFullRedraw();
  return key;
}

void TerminalHost::waitForInput(int timeoutMs) {
  wait(timeoutMs, -1);
}

void TerminalHost::waitForInputOrSecond(int fallbackMs) {
  // Armed before anything is looked at, so that a wait that returns at once still leaves the
  // timer set for the second the clock line shows next.
  const int timerFd = undoCount_ > 0 ? second_.armForNextSecond() : -1;
  wait(timerFd < 0 ? fallbackMs : -1, timerFd);
}

void TerminalHost::wait(int timeoutMs, int timerFd) {
  actOnSignals();
  long now = nowMs();
  if (ending_ || gInterrupt.load() || decoder_.hasKey(now)) return;
  int timeout = timeoutMs;
  int resolve = decoder_.millisUntilResolve(now);
  if (resolve >= 0 && (timeout < 0 || resolve < timeout)) timeout = resolve;

  pollTerminal(timeout, timerFd);
  actOnSignals();
}

void TerminalHost::pollTerminal(int timeoutMs, int timerFd) {
  pollfd fds[3] = {{inFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}, {timerFd, POLLIN, 0}};
  if (poll(fds, timerFd >= 0 ? 3 : 2, timeoutMs) > 0) {
    if (fds[1].revents & POLLIN) drain(wakeRead_);
    if (fds[2].revents & POLLIN) second_.takeExpiry();
    // A terminal that hung up would wake every poll at once: end as on SIGHUP.
    if (terminalHungUp(fds[0].revents, false)) hangUp();
  }
}

bool TerminalHost::interruptPending() {
  return gInterrupt.load() != 0;
}

void TerminalHost::discardKeys() {
  gInterrupt.store(0);
  decoder_.clear();
  heldHead_ = heldEnd_ = 0;
  // The raw mode's reads return at once, so this takes only what has already arrived.
  unsigned char buffer[256];
  for (int i = 0; i < 64 && ::read(inFd_, buffer, sizeof buffer) > 0; ++i) {
  }
}

void TerminalHost::show(const Screen& screen) {
  actOnSignals();
  if (ending_ || suspended_ || !renderer_) return;
  // A model the terminal already shows holds no frame back: the input need not be looked at.
  if (renderer_->showing(screen)) {
    heldScreen_ = nullptr;
    heldSinceMs_ = -1;
    return;
  }
  if (frameCanWait()) {
    heldScreen_ = &screen;
    return;
  }
  heldScreen_ = nullptr;
  render(screen);
}

void TerminalHost::render(const Screen& screen) {
  if (probeWanted_ && !probeSent_) probe();
  renderer_->render(screen);
}

// Asks, and waits a short while for the answer, reading past keys typed meanwhile (they keep
// their place in the decoder). Without an answer the frame is drawn with what is safe; one that
// comes later is used from the frame after it.
void TerminalHost::probe() {
  probeSent_ = true;
  if (renderer_->terminalRows() < kProbeRow) return;
  const Text<32> bytes = probeBytes(*caps_);
  sink_.write(bytes.view().data(), bytes.size());
  const long until = nowMs() + kProbeWaitMs;
  for (;;) {
    unsigned char byte;
    while (decoder_.room() > 0 && ::read(inFd_, &byte, 1) == 1) decoder_.feed(&byte, 1, nowMs());
    if (takeProbeAnswer()) return;
    noteEndSignal();
    const long left = until - nowMs();
    if (left <= 0 || ending_ || hungUp_ || decoder_.room() == 0) return;
    pollTerminal(static_cast<int>(left));
  }
}

bool TerminalHost::takeProbeAnswer() {
  KeyDecoder::CursorReport report;
  if (!decoder_.takeCursorReport(report)) return false;
  const ProbeAnswer answer = readProbeAnswer(report.row, report.column);
  if (!answer.known) return false;
  probeAnswered_ = true;
  renderer_->setRepeat(answer.repeat);
  if (answer.utf8 && options_.utf8WhereTheTerminalDecodesIt) {
    glyphs_ = GlyphTable::utf8();
    renderer_->requestFullRedraw();
  }
  return true;
}

// A frame held back for waiting keys goes out before the terminal changes hands or the program
// ends: nothing replaces it then.
void TerminalHost::showHeldFrame() {
  if (heldScreen_ && renderer_ && !suspended_) render(*heldScreen_);
  heldScreen_ = nullptr;
  heldSinceMs_ = -1;
}

// Keys already waiting will change the screen again, and their frame replaces this one: over a
// slow link three quick PgDn draw the last page only. A frame waits at most kFrameHoldMs, so
// the screen (the clock) still moves while keys keep coming.
bool TerminalHost::frameCanWait() {
  const long now = nowMs();
  const bool waiting = decoder_.hasKey(now) || heldHead_ < heldEnd_ || inputWaiting();
  if (!waiting || (heldSinceMs_ >= 0 && now - heldSinceMs_ >= kFrameHoldMs)) {
    heldSinceMs_ = -1;
    return false;
  }
  if (heldSinceMs_ < 0) heldSinceMs_ = now;
  return true;
}

void TerminalHost::ringBell() {
  if (renderer_ && !ending_) renderer_->ringBell();
}

void TerminalHost::suspend(const Screen& screen) {
  show(screen);
  if (undoCount_ == 0) return;
  showHeldFrame();
  // From here a keyboard signal belongs to the program, even before it has the terminal.
  gHandingOver.store(true);
  suspended_ = true;
  renderer_->release();  // mouse reporting off with the rest
  dropQueuedReports();
  restoreModes();
}

int TerminalHost::readyToStart() {
  // Until the program has the terminal it shares this process group, where a Ctrl-Z could stop
  // it between its fork and its exec: the guard continues it there. A start without it could
  // wait for ever, so none is made: the process limit that kept the thread from being made
  // would refuse the program next.
  return startGuard_.arm() ? 0 : EAGAIN;
}

// Mouse reports the terminal sent before it took the request to stop are the menu's own
// input, never the program's: those at the head of the queue are read, still in raw mode, and
// dropped. Only after a key that a click gave (the second click of a double-click is then
// queued): a byte has to be read to be told from a key, and after a key typed the keys typed
// ahead reach the program untouched. A byte read that is no part of a report ends the drain: it
// stays the menu's, read on to the end of its key so that no key is split.
void TerminalHost::dropQueuedReports() {
  if (!decoder_.tookClick() || hungUp_) return;
  unsigned char bytes[KeyDecoder::kMaxSequence * 2];
  std::size_t n = 0;
  for (;;) {
    // The rest of a report that has begun may be a moment behind, as for the decoder.
    pollfd in{inFd_, POLLIN, 0};
    if (n > 0 && poll(&in, 1, decoder_.delayMs()) <= 0) break;
    if (::read(inFd_, bytes + n, 1) != 1) break;
    ++n;
    const MouseReport head = queuedReport({reinterpret_cast<const char*>(bytes), n});
    if (head.status == MouseParse::kNeedMore && n < sizeof bytes) continue;
    if (head.status == MouseParse::kNotMouse || head.status == MouseParse::kNeedMore) break;
    n = 0;  // one whole report, dropped
  }
  if (n == 0) return;
  decoder_.feed(bytes, n, nowMs());
  fillDecoder();
}

ProgramEnd TerminalHost::waitForJob(pid_t pid) {
  startGuard_.disarm();
  gJob.store(pid);
  setForeground(pid);
  int passed = 0;    // the end signal passed to the job
  long killAt = -1;  // when the job is killed unless it has ended
  bool leaderGone = false, killed = false;
  ProgramEnd ended;
  for (;;) {
    if (!leaderGone) {
      int status = 0;
      const pid_t got = waitpid(pid, &status, WNOHANG | WUNTRACED);
      if (got == pid && WIFSTOPPED(status)) {
        // No job control here: a program that stops (itself, or by a key) is continued. A
        // Ctrl-Z flood would stop it again before it ran, for as long as the flood lasts: once
        // SIGTSTP has stopped it, the suspend key is an ordinary key until the program ends.
        if (WSTOPSIG(status) == SIGTSTP) turnSuspendKeyOff();
        setForeground(pid);
        kill(-pid, SIGCONT);
        continue;
      }
      leaderGone = got == pid || (got < 0 && errno != EINTR);
      if (got == pid) ended = programEndFrom(status);
    }
    noteEndSignal();
    // After an end signal the others of the job are waited for too, up to the grace time.
    if (leaderGone && (!passed || killed || kill(-pid, 0) != 0)) break;
    const long now = nowMs();
    if (ending_ && !passed) {
      // The job goes first: the program and what it started, stopped or not.
      passed = end_.signal != 0 ? end_.signal : SIGHUP;
      kill(-pid, passed);
      kill(-pid, SIGCONT);
      killAt = now + graceMs_;
    }
    if (killAt >= 0 && now >= killAt) {
      kill(-pid, SIGKILL);
      killAt = -1;
      killed = true;
      continue;
    }
    // Only a hang-up of the terminal is looked for; its input is the program's. The terminal
    // is not polled: in the program's modes, input that keeps coming (a Ctrl-Z flood) keeps
    // the kernel's poll of it waiting for as long as it comes. A hung-up terminal fails every
    // request, so the size is asked for instead, on every wake and every kHangUpLookMs.
    if (!hungUp_ && terminalGone()) {
      hangUp();
      continue;  // the end it makes pending is passed to the job first
    }
    int timeout = killAt >= 0 ? static_cast<int>(killAt - now) : -1;
    if (leaderGone && timeout > 20) timeout = 20;  // others of the job cannot be waited for
    if (!hungUp_ && (timeout < 0 || timeout > kHangUpLookMs)) timeout = kHangUpLookMs;
    pollfd wakeUp{wakeRead_, POLLIN, 0};
    if (poll(&wakeUp, 1, timeout) > 0 && (wakeUp.revents & POLLIN)) drain(wakeRead_);
  }
  gJob.store(0);
  return ended;
}

void TerminalHost::pauseForKey(std::string_view line) {
  actOnSignals();
  if (ending_ || suspended_ || undoCount_ == 0) return;
  writePauseLine(line);
  holdTypedAhead();
  // Esc is a key people press here: a lone one is settled after the short wait.
  if (!pauseKey_) pauseKey_.emplace();
  pauseKey_->clear();
  bool began = false;
  for (;;) {
    actOnSignals();
    if (ending_) return;
    if (gInterrupt.load()) {
      // As at the menu: waiting keys discarded, "^C" where the cursor stands, status 255.
      discardKeys();
      sink_.write("^C\r\n", 4);
      requestEnd(255);
      return;
    }
    long now = nowMs();
    unsigned char byte;
    const ssize_t n = hungUp_ ? 0 : ::read(inFd_, &byte, 1);
    if (n == 1) {
      pauseKey_->feed(&byte, 1, now);
      began = true;
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      hangUp();
      return;
    }
    // The key is whole once nothing of it waits: a key, or a sequence known to none.
    if (began && (pauseKey_->hasKey(now) || pauseKey_->millisUntilResolve(now) < 0)) {
      pauseKey_->clear();
      return;
    }
    if (n == 1) continue;
    if (n == 0) inputWaiting();  // which notes the end of file as a hang-up
    if (ending_) return;
    pollTerminal(pauseKey_->millisUntilResolve(nowMs()));
  }
}

// The program's output stays where it is: the line goes on a fresh line below it, in the
// terminal's default colours and normal character set, with auto-wrap on (a program may have
// left any of them changed).
void TerminalHost::writePauseLine(std::string_view line) {
  for (Cap cap : {Cap::kSgr0, Cap::kRmacs, Cap::kSmam}) {
    const std::string_view s = caps_->get(cap);
    sink_.write(s.data(), s.size());
  }
  // One blank short of a whole row: from the first column it ends on the row's last column,
  // from any later one it wraps to the next row; the return then starts an empty row or the
  // row after an unfinished one, without a blank row under output that ended its line.
  const int columns = renderer_->terminalColumns();
  if (columns > 1) {
    static constexpr std::string_view kBlanks = "                                ";
    for (int left = columns - 1; left > 0; left -= static_cast<int>(kBlanks.size())) {
      const std::size_t now =
          left < static_cast<int>(kBlanks.size()) ? static_cast<std::size_t>(left) : kBlanks.size();
      sink_.write(kBlanks.data(), now);
    }
    sink_.write("\r", 1);
  } else {
    sink_.write("\r\n", 2);
  }
  sink_.write(line.data(), line.size());
  const std::string_view el = caps_->get(Cap::kEl);
  sink_.write(el.data(), el.size());
}

// Keys typed while the program ran are the menu's, queued ahead of whatever comes later; the
// pause waits for a key after them, so they are taken out of the terminal's queue and kept.
void TerminalHost::holdTypedAhead() {
  int queued = 0;
  if (ioctl(inFd_, FIONREAD, &queued) != 0) return;
  while (queued > 0 && heldEnd_ < sizeof held_) {
    const std::size_t room = sizeof held_ - heldEnd_;
    const ssize_t n =
        ::read(inFd_, held_ + heldEnd_,
               static_cast<std::size_t>(queued) < room ? static_cast<std::size_t>(queued) : room);
    if (n <= 0) return;
    heldEnd_ += static_cast<std::size_t>(n);
    queued -= static_cast<int>(n);
  }
}

void TerminalHost::resume() {
  if (!suspended_) return;
  startGuard_.disarm();  // a start that failed
  setForeground(getpgrp());
  noteEndSignal();
  if (!ending_) takeTerminalBack();
  gStopRequested.store(0);
  gContinued.store(0);
  gResized.store(0);
  suspended_ = false;
  // Raw mode is back: from here the terminal raises SIGINT only for Ctrl-C.
  gHandingOver.store(false);
}

void TerminalHost::requestEnd(int status) {
  if (ending_) return;
  showHeldFrame();
  ending_ = true;
  end_ = {status, 0};
}

bool TerminalHost::endPending() {
  noteEndSignal();
  return ending_;
}

ProgramEnd TerminalHost::pendingEnd() {
  noteEndSignal();
  return end_;
}

int TerminalHost::finish(ProgramEnd end) {
  restoreTerminal();
  if (end.signal != 0) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(end.signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, end.signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(end.signal);
  }
  return end.status;
}

void TerminalHost::requestFullRedraw() {
  if (renderer_) renderer_->requestFullRedraw();
}

void TerminalHost::FdSink::write(const char* data, std::size_t size) {
  while (size > 0) {
    const bool ending = gEndSignal.load() != 0;
    pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
    const int ready = poll(fds, wakeFd >= 0 ? 2 : 1, ending ? 0 : -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))) return;  // gone
    if (!(fds[0].revents & POLLOUT)) {
      if (fds[1].revents & POLLIN) drain(wakeFd);  // the handlers' flags say what came
      // An end is pending and the terminal takes nothing: give the rest up.
      if (ending || gEndSignal.load() != 0) {
        stuck = true;
        return;
      }
      continue;
    }
    // Blocks at most until the terminal has taken part of it, or a signal comes.
    const ssize_t n = ::write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      return;  // the terminal is gone; nothing better to do with the frame
    }
  }
}
