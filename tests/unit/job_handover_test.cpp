// The hand-over with a fake guard and a fake terminal, and real jobs: the guard armed for a start
// only, the foreground handed to the job and taken back where the terminal is ours, a job that
// stops continued (the suspend key turned off once SIGTSTP stopped it), an end passed to the
// whole job and a job that ignores it killed after the grace time.
#include "console/term/host/job_handover.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct FakeGuard : GuardSwitch {
  bool arm() override {
    armed = allowed;
    return allowed;
  }
  void disarm() override { armed = false; }
  bool allowed = true;
  bool armed = false;
};

struct FakeTerminal : JobTerminal {
  pid_t foreground() override { return group; }
  void setForeground(pid_t g) override {
    group = g;
    given.push_back(g);
  }
  void turnSuspendKeyOff() override { ++suspendKeyOff; }
  bool gone() override { return goneAfterLooks >= 0 && ++looks > goneAfterLooks; }

  pid_t group = getpgrp();   // the terminal is ours
  std::vector<pid_t> given;  // every change of the foreground, in order
  int suspendKeyOff = 0;
  int goneAfterLooks = -1;  // -1: never
  int looks = 0;
};

constexpr int kGraceMs = 100;

class JobHandoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(signals_.open());
    signals_.install();  // a child's end wakes the wait
    handover_.start();
  }
  void TearDown() override { signals_.close(); }

  FakeGuard guard_;
  FakeTerminal terminal_;
  SignalRecord signals_;
  JobHandover handover_{guard_, terminal_, signals_, kGraceMs};
};

// A job of its own process group running body, with the dispositions a started program has;
// returns once they are set, as a start returns after the program's exec. ignored: a signal the
// program ignores (0: none).
pid_t startJob(void (*body)(), int ignored = 0) {
  int ready[2];
  if (pipe(ready) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    SignalRecord::forEachHandled([](int sig, SignalKind) { signal(sig, SIG_DFL); });
    if (ignored != 0) signal(ignored, SIG_IGN);
    alarm(10);  // never left behind
    close(ready[0]);
    close(ready[1]);
    body();
    std::_Exit(0);
  }
  setpgid(pid, pid);
  close(ready[1]);
  char byte;
  [[maybe_unused]] ssize_t n = read(ready[0], &byte, 1);  // the end of file once they are set
  close(ready[0]);
  return pid;
}

void waitForever() {
  for (;;) pause();
}
void exit3() {
  std::_Exit(3);
}
void stopThenExit4() {
  raise(SIGSTOP);
  std::_Exit(4);
}
void suspendThenExit5() {
  raise(SIGTSTP);
  std::_Exit(5);
}

TEST_F(JobHandoverTest, TheWaitContinuesStopsPassesEndsAndReaps) {
  const struct {
    const char* name;
    void (*body)();
    int ignored;         // a signal the job ignores; 0: none
    int pendingSignal;   // an end pending before the wait
    int goneAfterLooks;  // the terminal hangs up after this many looks; -1: never
    bool endMeanwhile;   // SIGUSR1 comes to this process during the wait
    ProgramEnd program;
    int endSignal;      // the end the wait noted
    int suspendKeyOff;  // times the suspend key was turned off
  } cases[] = {
      {"exits", exit3, 0, 0, -1, false, {3, 0}, 0, 0},
      {"stops itself", stopThenExit4, 0, 0, -1, false, {4, 0}, 0, 0},
      {"stopped by the suspend key", suspendThenExit5, 0, 0, -1, false, {5, 0}, 0, 1},
      {"an end already pending", waitForever, 0, SIGTERM, -1, false, {143, SIGTERM}, 0, 0},
      {"an end that comes meanwhile",
       waitForever,
       0,
       0,
       -1,
       true,
       {128 + SIGUSR1, SIGUSR1},
       SIGUSR1,
       0},
      {"the end ignored", waitForever, SIGTERM, SIGTERM, -1, false, {137, SIGKILL}, 0, 0},
      {"the terminal hangs up", waitForever, 0, 0, 1, false, {129, SIGHUP}, SIGHUP, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    signals_.install();
    terminal_ = {};
    terminal_.goneAfterLooks = c.goneAfterLooks;
    handover_.start();
    handover_.begin();
    ASSERT_EQ(handover_.readyToStart(), 0);
    EXPECT_TRUE(guard_.armed);
    const pid_t pid = startJob(c.body, c.ignored);
    std::thread meanwhile;
    if (c.endMeanwhile)
      meanwhile = std::thread([] {
        usleep(50000);
        kill(getpid(), SIGUSR1);
      });
    const JobHandover::Outcome outcome = handover_.wait(pid, c.pendingSignal);
    if (meanwhile.joinable()) meanwhile.join();
    EXPECT_FALSE(guard_.armed) << "the start has returned";
    EXPECT_EQ(outcome.program.status, c.program.status);
    EXPECT_EQ(outcome.program.signal, c.program.signal);
    EXPECT_EQ(outcome.endSignal, c.endSignal);
    EXPECT_EQ(terminal_.suspendKeyOff, c.suspendKeyOff);
    EXPECT_EQ(handover_.hungUp(), c.goneAfterLooks >= 0);
    ASSERT_FALSE(terminal_.given.empty());
    EXPECT_EQ(terminal_.given.front(), pid);
    handover_.returnForeground();
    EXPECT_EQ(terminal_.group, c.goneAfterLooks >= 0 ? pid : getpgrp())
        << "a terminal that is gone is not taken back";
    handover_.end();
    EXPECT_FALSE(handover_.handedOver());
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), -1) << "reaped";
  }
}

TEST_F(JobHandoverTest, AGuardThatCannotBeArmedRefusesTheStart) {
  guard_.allowed = false;
  EXPECT_EQ(handover_.readyToStart(), EAGAIN);
  guard_.allowed = true;
  EXPECT_EQ(handover_.readyToStart(), 0);
  handover_.returnForeground();  // a start that failed: the guard goes off all the same
  EXPECT_FALSE(guard_.armed);
}

// The terminal's foreground was another group's at start-up: it is never handed on, nor the
// suspend key touched, whatever the job does.
TEST_F(JobHandoverTest, ATerminalThatIsNotOursIsLeftAlone) {
  terminal_.group = getpgrp() + 1;
  handover_.start();
  EXPECT_FALSE(handover_.ownsTerminal());
  handover_.begin();
  const pid_t pid = startJob(suspendThenExit5);
  EXPECT_EQ(handover_.wait(pid, 0).program.status, 5);
  handover_.returnForeground();
  handover_.takeForegroundBack();
  EXPECT_TRUE(terminal_.given.empty());
  EXPECT_EQ(terminal_.suspendKeyOff, 0);
  handover_.end();
}

// What the handlers recorded during a hand-over was the program's: a stop, a continue or a
// resize is forgotten when the hand-over ends, and the terminal's keys are this process's again.
TEST_F(JobHandoverTest, TheEndOfAHandOverForgetsTheProgramsSignals) {
  handover_.begin();
  EXPECT_TRUE(handover_.handedOver());
  siginfo_t fromTerminal{};
  fromTerminal.si_code = SI_KERNEL;
  SignalRecord::record(SIGINT, &fromTerminal);
  EXPECT_FALSE(signals_.interrupted()) << "Ctrl-C was the program's";
  for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) SignalRecord::record(sig, nullptr);
  handover_.end();
  EXPECT_FALSE(signals_.takeStopRequest() || signals_.takeContinued() || signals_.takeResize());
  SignalRecord::record(SIGINT, &fromTerminal);
  EXPECT_TRUE(signals_.interrupted());
}

}  // namespace
