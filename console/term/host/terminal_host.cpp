// The terminal host: set-up and its undo, key input and frames; the signals recorded and the
// hand-over to a started program acted on through their own pieces.
#include "console/term/host/terminal_host.h"

#include <cerrno>
#include <csignal>
#include <memory>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/model/screen.h"
#include "console/term/host/monotonic_clock.h"
#include "console/term/host/terminal_probe.h"
#include "console/term/input/mouse_report.h"
#include "console/term/input/terminfo_keys.h"
#include "console/term/terminfo/mouse_support.h"

namespace {

// Ctrl-L: a key for the program, and a repaint of a garbled terminal.
constexpr int kCtrlL = 12;
// The most bytes one look at the input hands the decoder, and the most reads one discard makes.
constexpr int kMostBytesPerFill = 256;
constexpr int kMostDiscardReads = 64;

}  // namespace

bool terminalHungUp(short pollEvents, bool readGaveEndOfFile) {
  if (pollEvents & (POLLHUP | POLLERR | POLLNVAL)) return true;
  return (pollEvents & POLLIN) && readGaveEndOfFile;
}

TerminalHost::~TerminalHost() {
  restoreTerminal();
}

HostError TerminalHost::start(int inFd, int outFd, const TerminalOptions& options) {
  if (undoCount_ > 0 || SignalRecord::held()) return {EBUSY, "the terminal is already in use"};
  if (const HostError error = modes_.capture(inFd))
    return {error.number, "standard input is not a terminal"};
  // Frames written into a pipe or a file would be of no use to anyone.
  if (!isatty(outFd)) return {ENOTTY, "standard output is not a terminal"};
  options_ = options;
  inFd_ = inFd;
  output_.setFd(outFd);
  jobTerminal_.setFd(inFd);
  handover_.start();
  ending_ = false;
  end_ = {};

  decoder_.setDelayMs(options.loneEscapeWaitMs);
  {
    // The entry's bytes are on the heap, as many as its file holds, and given back at the end
    // of this block.
    const TerminfoEntry entry(options.term, options.terminfoPlaces);
    caps_.emplace(entry);
    addTerminfoKeys(entry, decoder_);
    // The answer is read from the input: only where that is the terminal written to, and where
    // a key the program leaves queued need not be read past.
    struct stat in {
    }, out{};
    probeWanted_ = terminalCanAnswer(options.term, entry, *caps_) && !options.leaveKeysQueued &&
                   fstat(inFd, &in) == 0 && fstat(outFd, &out) == 0 && in.st_rdev == out.st_rdev;
  }
  probeSent_ = probeAnswered_ = false;
  renderer_.emplace(*caps_, options_.glyphs.get(), frame_);
  renderer_->setLineFeedReturns((modes_.found().c_oflag & (OPOST | ONLCR)) == (OPOST | ONLCR));

  if (const HostError error = signals_.open()) return error;
  push(Undo::kWakePipe);
  // Without a timerfd the clock's wait falls back to a timeout.
  if (wallTimer_.open()) push(Undo::kSecondTimer);

  prepareCrashPath();
  signals_.install();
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
  const bool on = map != nullptr && mouseReportingWanted(options_.menuMouse, options_.term, *caps_);
  decoder_.setPointerMap(on ? map : nullptr);
  renderer_->setMouseReporting(on);
  prepareCrashPath();  // the crash path's resets now include mouse reporting off
}

void TerminalHost::prepareCrashPath() {
  signals_.prepareCrashPath(inFd_, output_.fd(), modes_.found(),
                            renderer_->restoreSequenceAnyState());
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
        signals_.remove();
        break;
      case Undo::kSecondTimer:
        wallTimer_.close();
        second_.reset();
        break;
      case Undo::kWakePipe:
        signals_.close();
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
  if (output_.stuck() || handover_.hungUp())
    modes_.restoreAtOnce();
  else
    modes_.restore();
}

void TerminalHost::endBy(int sig) {
  if (ending_) return;
  ending_ = true;
  end_ = {kSignalStatusBase + sig, sig};
}

void TerminalHost::noteEndSignal() {
  if (int sig = signals_.endSignal()) endBy(sig);
}

void TerminalHost::actOnSignals() {
  noteEndSignal();
  if (ending_ || handover_.handedOver() || undoCount_ == 0) return;
  if (signals_.takeStopRequest()) stopIfSomethingCanContinue();
  if (signals_.takeContinued()) takeTerminalBack();  // stopped from outside, where modes may change
  if (signals_.takeResize()) updateSize();
}

void TerminalHost::stopIfSomethingCanContinue() {
  renderer_->release();
  restoreModes();
  handover_.stopWhereSomethingCanContinue();
  takeTerminalBack();
}

void TerminalHost::takeTerminalBack() {
  modes_.enterRaw();
  updateSize();
  renderer_->requestFullRedraw();
}

void TerminalHost::takeForegroundBack() {
  handover_.takeForegroundBack();
  takeTerminalBack();  // the modes may not have been settable without it
}

void TerminalHost::updateSize() {
  winsize size{};
  if (ioctl(output_.fd(), TIOCGWINSZ, &size) != 0 && ioctl(inFd_, TIOCGWINSZ, &size) != 0)
    size = {};
  renderer_->setTerminalSize(size.ws_col, size.ws_row);
}

void TerminalHost::hangUp() {
  handover_.noteHangUp();
  endBy(SIGHUP);
}

bool TerminalHost::inputWaiting() {
  pollfd in{inFd_, POLLIN, 0};
  if (handover_.hungUp() || poll(&in, 1, 0) <= 0) return false;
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
  for (int i = 0; i < kMostBytesPerFill && decoder_.room() > 0 && !handover_.hungUp(); ++i) {
    long now = monotonicMs();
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
    if (n < 0 && errno == EIO && handover_.ownsTerminal() && !jobTerminal_.gone())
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
  if (signals_.interrupted()) return true;
  if (decoder_.hasKey(monotonicMs())) return true;
  if (options_.leaveKeysQueued) return inputWaiting();
  fillDecoder();
  return !ending_ && (decoder_.hasKey(monotonicMs()) || signals_.interrupted());
}

int TerminalHost::takeKey() {
  if (ending_) return -1;
  if (!decoder_.hasKey(monotonicMs())) fillDecoder();
  int key = decoder_.next(monotonicMs());
  if (key < 0) return key;
  // Ctrl-L stays a key for the program, and also repaints a garbled terminal.
  if (key == kCtrlL && !decoder_.tookScanCode()) requestFullRedraw();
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
  long now = monotonicMs();
  if (ending_ || signals_.interrupted() || decoder_.hasKey(now)) return;
  int timeout = timeoutMs;
  int resolve = decoder_.millisUntilResolve(now);
  if (resolve >= 0 && (timeout < 0 || resolve < timeout)) timeout = resolve;

  pollTerminal(timeout, timerFd);
  actOnSignals();
}

void TerminalHost::pollTerminal(int timeoutMs, int timerFd) {
  pollfd fds[3] = {{inFd_, POLLIN, 0}, {signals_.wakeFd(), POLLIN, 0}, {timerFd, POLLIN, 0}};
  if (poll(fds, timerFd >= 0 ? 3 : 2, timeoutMs) > 0) {
    if (fds[1].revents & POLLIN) signals_.drainWake();
    if (fds[2].revents & POLLIN) second_.takeExpiry();
    // A terminal that hung up would wake every poll at once: end as on SIGHUP.
    if (terminalHungUp(fds[0].revents, false)) hangUp();
  }
}

bool TerminalHost::interruptPending() {
  return signals_.interrupted();
}

void TerminalHost::discardKeys() {
  signals_.clearInterrupt();
  decoder_.clear();
  heldHead_ = heldEnd_ = 0;
  // The raw mode's reads return at once, so this takes only what has already arrived.
  unsigned char buffer[256];
  for (int i = 0; i < kMostDiscardReads; ++i)
    if (::read(inFd_, buffer, sizeof buffer) <= 0) break;
}

void TerminalHost::show(const Screen& screen) {
  actOnSignals();
  if (ending_ || handover_.handedOver() || !renderer_) return;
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
  output_.write(bytes.view().data(), bytes.size());
  output_.send();  // the question goes out now, held or not: its answer is waited for
  const long until = monotonicMs() + kProbeWaitMs;
  for (;;) {
    unsigned char byte;
    while (decoder_.room() > 0 && ::read(inFd_, &byte, 1) == 1)
      decoder_.feed(&byte, 1, monotonicMs());
    if (takeProbeAnswer()) return;
    noteEndSignal();
    const long left = until - monotonicMs();
    if (left <= 0 || ending_ || handover_.hungUp() || decoder_.room() == 0) return;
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
  if (answer.utf8 && options_.utf8WhereTheTerminalDecodesIt)
    renderer_->useGlyphs(GlyphTable::utf8());
  return true;
}

// A frame held back for waiting keys goes out before the terminal changes hands or the program
// ends: nothing replaces it then.
void TerminalHost::showHeldFrame() {
  if (heldScreen_ && renderer_ && !handover_.handedOver()) render(*heldScreen_);
  heldScreen_ = nullptr;
  heldSinceMs_ = -1;
}

// Keys already waiting will change the screen again, and their frame replaces this one: over a
// slow link three quick PgDn draw the last page only. A frame waits at most kFrameHoldMs, so
// the screen (the clock) still moves while keys keep coming.
bool TerminalHost::frameCanWait() {
  const long now = monotonicMs();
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
  output_.hold();  // the last frame and the resets after it go out in one write
  show(screen);
  if (undoCount_ == 0) {
    output_.send();
    return;
  }
  showHeldFrame();
  handover_.begin();
  renderer_->release();  // mouse reporting off with the rest
  output_.send();
  dropQueuedReports();
  restoreModes();
}

int TerminalHost::readyToStart() {
  return handover_.readyToStart();
}

// Mouse reports the terminal sent before it took the request to stop are the menu's own
// input, never the program's: those at the head of the queue are read, still in raw mode, and
// dropped. Only after a key that a click gave (the second click of a double-click is then
// queued): a byte has to be read to be told from a key, and after a key typed the keys typed
// ahead reach the program untouched. A byte read that is no part of a report ends the drain: it
// stays the menu's, read on to the end of its key so that no key is split.
void TerminalHost::dropQueuedReports() {
  if (!decoder_.tookClick() || handover_.hungUp()) return;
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
  decoder_.feed(bytes, n, monotonicMs());
  fillDecoder();
}

ProgramEnd TerminalHost::waitForJob(pid_t pid) {
  // An end already pending goes to the job at once; one without a signal of its own as a
  // hang-up would.
  const int pending = !ending_ ? 0 : end_.signal != 0 ? end_.signal : SIGHUP;
  const JobHandover::Outcome outcome = handover_.wait(pid, pending);
  if (outcome.endSignal != 0) endBy(outcome.endSignal);
  return outcome.program;
}

void TerminalHost::pauseForKey(std::string_view line) {
  actOnSignals();
  if (ending_ || handover_.handedOver() || undoCount_ == 0) return;
  writePauseLine(line);
  holdTypedAhead();
  // Esc is a key people press here: a lone one is settled after the short wait.
  if (!pauseKey_) pauseKey_ = std::make_unique<KeyDecoder>();
  pauseKey_->clear();
  bool began = false;
  for (;;) {
    actOnSignals();
    if (ending_) return;
    if (signals_.interrupted()) {
      // As at the menu: waiting keys discarded, "^C" where the cursor stands, status 255.
      discardKeys();
      output_.write("^C\r\n", 4);
      requestEnd(kInterruptStatus);
      return;
    }
    long now = monotonicMs();
    unsigned char byte;
    const ssize_t n = handover_.hungUp() ? 0 : ::read(inFd_, &byte, 1);
    if (n == 1) {
      pauseKey_->feed(&byte, 1, now);
      began = true;
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      hangUp();
      return;
    }
    // The key is whole once nothing of it waits: a key, or a sequence known to none.
    if (began && (pauseKey_->hasKey(now) || pauseKey_->millisUntilResolve(now) < 0)) return;
    if (n == 1) continue;
    if (n == 0) inputWaiting();  // which notes the end of file as a hang-up
    if (ending_) return;
    pollTerminal(pauseKey_->millisUntilResolve(monotonicMs()));
  }
}

// The program's output stays where it is: the line goes on a fresh line below it, in the
// terminal's default colours and normal character set, with auto-wrap on (a program may have
// left any of them changed).
void TerminalHost::writePauseLine(std::string_view line) {
  for (Cap cap : {Cap::kSgr0, Cap::kRmacs, Cap::kSmam}) {
    const std::string_view s = caps_->get(cap);
    output_.write(s.data(), s.size());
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
      output_.write(kBlanks.data(), now);
    }
    output_.write("\r", 1);
  } else {
    output_.write("\r\n", 2);
  }
  output_.write(line.data(), line.size());
  const std::string_view el = caps_->get(Cap::kEl);
  output_.write(el.data(), el.size());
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
  if (!handover_.handedOver()) return;
  handover_.returnForeground();
  noteEndSignal();
  if (!ending_) takeTerminalBack();
  handover_.end();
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
  if (end.signal != 0) raiseWithDefaultAction(end.signal);
  return end.status;
}

void TerminalHost::requestFullRedraw() {
  if (renderer_) renderer_->requestFullRedraw();
}
