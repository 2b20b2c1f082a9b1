// The terminal host: set-up and its undo, key input, frames, and the signals acted on outside
// their handlers.
#include "console/term/terminal_host.h"

#include <atomic>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "console/model/screen.h"
#include "console/term/terminfo_keys.h"

namespace {

// What the handlers record. One host owns the signals at a time.
std::atomic<int> gInterrupt{0};
std::atomic<int> gResized{0};
std::atomic<int> gStopRequested{0};
std::atomic<int> gContinued{0};
std::atomic<int> gEndSignal{0};
std::atomic<int> gWakeFd{-1};
std::atomic<bool> gHostActive{false};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSignals[] = {SIGINT, SIGWINCH, SIGTERM, SIGHUP, SIGTSTP, SIGCONT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction gOldActions[kSignalCount];
struct sigaction gOldQuit;

void recordSignal(int sig) {
  int savedErrno = errno;
  switch (sig) {
    case SIGINT:
      gInterrupt.store(1);
      break;
    case SIGWINCH:
      gResized.store(1);
      break;
    case SIGTSTP:
      gStopRequested.store(1);
      break;
    case SIGCONT:
      gContinued.store(1);
      break;
    default:
      gEndSignal.store(sig);
  }
  int fd = gWakeFd.load();
  if (fd >= 0) {
    char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);  // a full pipe already wakes the poll
  }
  errno = savedErrno;
}

void setAction(int sig, void (*handler)(int), struct sigaction* old = nullptr) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // Restarted calls keep a profile read or a wait for a child going; poll returns anyway.
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, old);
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

}  // namespace

TerminalHost::~TerminalHost() {
  restoreTerminal();
}

const char* TerminalHost::start(int inFd, int outFd, TerminalOptions options) {
  if (undoCount_ > 0 || gHostActive.load()) return "the terminal is already in use";
  if (!modes_.capture(inFd)) return "standard input is not a terminal";
  // Frames written into a pipe or a file would be of no use to anyone.
  if (!isatty(outFd)) return "standard output is not a terminal";
  options_ = options;
  inFd_ = inFd;
  sink_.fd = outFd;
  foreground_ = tcgetpgrp(inFd) == getpgrp();

  std::setlocale(LC_CTYPE, "");
  glyphs_ = GlyphTable::forCurrentLocale();
  {
    TerminfoEntry entry(std::getenv("TERM"), outFd);
    caps_.emplace(TerminalCaps::fromTerminfo(entry));
    if (entry.loaded()) addTerminfoKeys(decoder_);
  }

  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return "cannot create a pipe for signals";
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  push(Undo::kWakePipe);
  gHostActive.store(true);

  installHandlers();
  push(Undo::kSignals);

  if (!modes_.enterRaw()) {
    unwind();
    return "cannot set the terminal's modes";
  }
  push(Undo::kModes);

  renderer_.emplace(*caps_, glyphs_, sink_);
  renderer_->setLineFeedReturns((modes_.found().c_oflag & (OPOST | ONLCR)) == (OPOST | ONLCR));
  updateSize();
  push(Undo::kDisplay);
  return nullptr;
}

void TerminalHost::unwind() {
  while (undoCount_ > 0) {
    switch (undo_[--undoCount_]) {
      case Undo::kDisplay:
        renderer_->release();
        break;
      case Undo::kModes:
        modes_.restore();
        break;
      case Undo::kSignals:
        removeHandlers();
        break;
      case Undo::kWakePipe:
        gWakeFd.store(-1);
        close(wakeRead_);
        close(wakeWrite_);
        wakeRead_ = wakeWrite_ = -1;
        gHostActive.store(false);
        break;
    }
  }
}

void TerminalHost::restoreTerminal() {
  unwind();
}

void TerminalHost::installHandlers() {
  gInterrupt.store(0);
  gResized.store(0);
  gStopRequested.store(0);
  gContinued.store(0);
  gEndSignal.store(0);
  gWakeFd.store(wakeWrite_);
  for (int i = 0; i < kSignalCount; ++i) setAction(kSignals[i], recordSignal, &gOldActions[i]);
}

void TerminalHost::removeHandlers() {
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &gOldActions[i], nullptr);
  if (suspended_) sigaction(SIGQUIT, &gOldQuit, nullptr);
}

void TerminalHost::actOnSignals() {
  if (int sig = gEndSignal.load()) {
    restoreTerminal();
    std::exit(128 + sig);
  }
  if (suspended_ || undoCount_ == 0) return;
  if (gStopRequested.exchange(0)) stopAndContinue();
  if (gContinued.exchange(0)) takeTerminalBack();  // stopped from outside, where modes may change
  if (gResized.exchange(0)) updateSize();
}

void TerminalHost::stopAndContinue() {
  renderer_->release();
  modes_.restore();
  raise(SIGSTOP);
  gContinued.store(0);
  takeTerminalBack();
}

void TerminalHost::takeTerminalBack() {
  modes_.enterRaw();
  updateSize();
  renderer_->requestFullRedraw();
}

void TerminalHost::reclaimForeground() {
  // A child that ran a job-control shell may have made its own process group the foreground and
  // ended without handing it back (killed, say). Until it is back, every read and mode change
  // from here would fail or stop the program. Taken back only if it was ours to begin with.
  if (!foreground_ || tcgetpgrp(inFd_) == getpgrp()) return;
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);  // a background group may not take it otherwise
  tcsetpgrp(inFd_, getpgrp());
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void TerminalHost::updateSize() {
  winsize size{};
  if (ioctl(sink_.fd, TIOCGWINSZ, &size) != 0 && ioctl(inFd_, TIOCGWINSZ, &size) != 0) size = {};
  renderer_->setTerminalSize(size.ws_col, size.ws_row);
}

void TerminalHost::endOnHangUp() {
  restoreTerminal();
  std::exit(128 + SIGHUP);
}

void TerminalHost::fillDecoder() {
  // One byte at a time, and only until a key is complete: the keys after it stay in the
  // terminal's queue, where a program started next finds them.
  for (int i = 0; i < 256 && decoder_.room() > 0; ++i) {
    long now = nowMs();
    if (decoder_.hasKey(now)) return;
    unsigned char byte;
    if (::read(inFd_, &byte, 1) != 1) return;
    decoder_.feed(&byte, 1, now);
  }
}

bool TerminalHost::keyWaiting() {
  actOnSignals();
  if (gInterrupt.load()) return true;
  if (decoder_.hasKey(nowMs())) return true;
  if (options_.leaveKeysQueued) {
    pollfd in{inFd_, POLLIN, 0};
    return poll(&in, 1, 0) > 0 && (in.revents & POLLIN);
  }
  fillDecoder();
  return decoder_.hasKey(nowMs()) || gInterrupt.load();
}

int TerminalHost::takeKey() {
  if (!decoder_.hasKey(nowMs())) fillDecoder();
  int key = decoder_.next(nowMs());
  if (key < 0) return key;
  // Ctrl-L stays a key for the program, and also repaints a garbled terminal.
  if (key == 12 && !expectScanCode_) requestFullRedraw();
  expectScanCode_ = key == 0 && !expectScanCode_;
  return key;
}

void TerminalHost::waitForInput(int timeoutMs) {
  actOnSignals();
  long now = nowMs();
  if (gInterrupt.load() || decoder_.hasKey(now)) return;
  int timeout = timeoutMs;
  int resolve = decoder_.millisUntilResolve(now);
  if (resolve >= 0 && (timeout < 0 || resolve < timeout)) timeout = resolve;

  pollfd fds[2] = {{inFd_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
  if (poll(fds, 2, timeout) > 0) {
    if (fds[1].revents & POLLIN) drain(wakeRead_);
    // A terminal that hung up would wake every poll at once: end as on SIGHUP.
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(fds[0].revents & POLLIN))
      endOnHangUp();
  }
  actOnSignals();
}

bool TerminalHost::interruptPending() {
  return gInterrupt.load() != 0;
}

void TerminalHost::discardKeys() {
  gInterrupt.store(0);
  decoder_.clear();
  expectScanCode_ = false;
  // The raw mode's reads return at once, so this takes only what has already arrived.
  unsigned char buffer[256];
  for (int i = 0; i < 64 && ::read(inFd_, buffer, sizeof buffer) > 0; ++i) {
  }
}

void TerminalHost::show(const Screen& screen) {
  actOnSignals();
  if (suspended_ || !renderer_) return;
  if (frameCanWait()) return;
  renderer_->render(screen);
}

// Keys already waiting will change the screen again, and their frame replaces this one: over a
// slow link three quick PgDn draw the last page only. A frame waits at most kFrameHoldMs, so
// the screen (the clock) still moves while keys keep coming.
bool TerminalHost::frameCanWait() {
  const long now = nowMs();
  bool waiting = decoder_.hasKey(now);
  if (!waiting) {
    pollfd in{inFd_, POLLIN, 0};
    waiting = poll(&in, 1, 0) > 0 && (in.revents & POLLIN);
  }
  if (!waiting || (heldSinceMs_ >= 0 && now - heldSinceMs_ >= kFrameHoldMs)) {
    heldSinceMs_ = -1;
    return false;
  }
  if (heldSinceMs_ < 0) heldSinceMs_ = now;
  return true;
}

void TerminalHost::ringBell() {
  if (renderer_) renderer_->ringBell();
}

void TerminalHost::suspend(const Screen& screen) {
  show(screen);
  if (renderer_ && !suspended_) renderer_->render(screen);  // a frame held back goes out now
  renderer_->release();
  modes_.restore();
  // While the child runs, its Ctrl-C and Ctrl-\ are its own, and Ctrl-Z stops the whole job.
  setAction(SIGINT, SIG_IGN);
  setAction(SIGQUIT, SIG_IGN, &gOldQuit);
  setAction(SIGTSTP, SIG_DFL);
  suspended_ = true;
}

void TerminalHost::resume() {
  if (!suspended_) return;
  reclaimForeground();
  // A SIGTERM or SIGHUP that came while the child ran ends the program here, before raw mode.
  actOnSignals();
  sigaction(SIGQUIT, &gOldQuit, nullptr);
  setAction(SIGINT, recordSignal);
  setAction(SIGTSTP, recordSignal);
  suspended_ = false;
  gContinued.store(0);
  gResized.store(0);
  takeTerminalBack();
}

void TerminalHost::endProgram(const Screen& screen, int status) {
  show(screen);
  if (renderer_ && !suspended_) renderer_->render(screen);  // a frame held back goes out now
  restoreTerminal();
  std::exit(status);
}

void TerminalHost::requestFullRedraw() {
  if (renderer_) renderer_->requestFullRedraw();
}

void TerminalHost::FdSink::write(const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{fd, POLLOUT, 0};
      if (poll(&out, 1, 1000) <= 0) return;
    } else {
      return;  // the terminal is gone; nothing better to do with the frame
    }
  }
}
