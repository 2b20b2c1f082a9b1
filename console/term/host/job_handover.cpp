// The hand-over and the wait for a started program's job.
#include "console/term/host/job_handover.h"

#include <cerrno>
#include <csignal>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

#include "console/model/job_watch.h"
#include "console/term/host/monotonic_clock.h"

namespace {

// Runs f with SIGTTOU blocked.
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

pid_t TtyJobTerminal::foreground() {
  return tcgetpgrp(fd_);
}

void TtyJobTerminal::setForeground(pid_t group) {
  withoutTtou([&] { tcsetpgrp(fd_, group); });
}

void TtyJobTerminal::turnSuspendKeyOff() {
  withoutTtou([&] { modes_.turnSuspendKeyOff(); });
}

bool TtyJobTerminal::gone() {
  winsize size{};
  return ioctl(fd_, TIOCGWINSZ, &size) != 0 && errno != EINTR;
}

void JobHandover::start() {
  ours_ = terminal_.foreground() == getpgrp();
  gone_ = false;
  signals_.setHandingOver(false);
}

void JobHandover::begin() {
  signals_.setHandingOver(true);
}

int JobHandover::readyToStart() {
  // Until the program has the terminal it shares this process group, where a Ctrl-Z could stop
  // it between its fork and its exec: the guard continues it there.
  return guard_.arm() ? 0 : EAGAIN;
}

JobHandover::Outcome JobHandover::wait(pid_t pid, int pendingSignal) {
  guard_.disarm();
  signals_.setJob(pid);
  giveForeground(pid);
  Outcome outcome;
  int passed = 0;    // the end signal passed to the job
  long killAt = -1;  // when the job is killed unless it has ended
  bool leaderGone = false, killed = false;
  for (;;) {
    if (!leaderGone) {
      int status = 0;
      const pid_t got = waitpid(pid, &status, WNOHANG | WUNTRACED);
      if (got == pid && WIFSTOPPED(status)) {
        // No job control here: a program that stops (itself, or by a key) is continued. A
        // Ctrl-Z flood would stop it again before it ran, for as long as the flood lasts: once
        // SIGTSTP has stopped it, the suspend key is an ordinary key until the program ends.
        // The job is stopped, so the change cannot cross one of its own; a job-control shell
        // started from the menu is never stopped itself and keeps the key for its own jobs.
        // The next hand-over gives the modes found again.
        if (WSTOPSIG(status) == SIGTSTP && ours_ && !gone_) terminal_.turnSuspendKeyOff();
        giveForeground(pid);
        kill(-pid, SIGCONT);
        continue;
      }
      leaderGone = got == pid || (got < 0 && errno != EINTR);
      if (got == pid) outcome.program = programEndFrom(status);
    }
    if (pendingSignal == 0 && outcome.endSignal == 0) outcome.endSignal = signals_.endSignal();
    const int endSignal = pendingSignal != 0 ? pendingSignal : outcome.endSignal;
    // After an end signal the others of the job are waited for too, up to the grace time.
    if (leaderGone && (!passed || killed || kill(-pid, 0) != 0)) break;
    const long now = monotonicMs();
    if (endSignal != 0 && !passed) {
      // The job goes first: the program and what it started, stopped or not.
      passed = endSignal;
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
    if (!gone_ && terminal_.gone()) {
      gone_ = true;
      if (pendingSignal == 0 && outcome.endSignal == 0) outcome.endSignal = SIGHUP;
      continue;  // the end it makes pending is passed to the job first
    }
    int timeout = killAt >= 0 ? static_cast<int>(killAt - now) : -1;
    if (leaderGone && timeout > kJobLookMs) timeout = kJobLookMs;
    if (!gone_ && (timeout < 0 || timeout > kHangUpLookMs)) timeout = kHangUpLookMs;
    pollfd wakeUp{signals_.wakeFd(), POLLIN, 0};
    if (poll(&wakeUp, 1, timeout) > 0 && (wakeUp.revents & POLLIN)) signals_.drainWake();
  }
  signals_.setJob(0);
  return outcome;
}

void JobHandover::returnForeground() {
  guard_.disarm();
  giveForeground(getpgrp());
}

void JobHandover::end() {
  signals_.takeStopRequest();
  signals_.takeContinued();
  signals_.takeResize();
  signals_.setHandingOver(false);
}

void JobHandover::stopWhereSomethingCanContinue() {
  struct sigaction byDefault {
  }, mine{};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  sigaction(SIGTSTP, &byDefault, &mine);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
  signals_.takeContinued();
}

void JobHandover::giveForeground(pid_t group) {
  // Only a terminal that was ours to begin with is handed on and taken back: a program that
  // ran a job-control shell may have left its own group the foreground (killed, say).
  if (!ours_ || gone_ || terminal_.foreground() == group) return;
  terminal_.setForeground(group);
}
