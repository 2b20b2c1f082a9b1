// The signal record without a terminal: what each signal records and the wake-up it gives, the
// rule for keyboard signals, the caller's dispositions kept where they ignore and put back
// exactly, one record at a time, and the crash path's prepared bytes.
#include "console/term/host/signal_record.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <string>

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool woken(const SignalRecord& signals) {
  pollfd p{signals.wakeFd(), POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

void (*handlerOf(int sig))(int) {
  struct sigaction now {};
  sigaction(sig, nullptr, &now);
  return now.sa_handler;
}

// The flags a caller sets (the C library adds one of its own to every action it sets).
int flagsOf(int sig) {
  struct sigaction now {};
  sigaction(sig, nullptr, &now);
  return now.sa_flags & (SA_SIGINFO | SA_ONSTACK | SA_NODEFER | SA_RESTART | SA_RESETHAND);
}

void mark(int) {}

std::atomic<int> gInfoSignal{0};
void markWithInfo(int, siginfo_t* info, void*) {
  gInfoSignal.store(info->si_signo);
}

class SignalRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(signals_.open()); }
  void TearDown() override { signals_.close(); }

  SignalRecord signals_;
};

TEST_F(SignalRecordTest, EachSignalRecordsWhatItMeansAndWakesTheLoop) {
  const struct {
    int sig;
    bool interrupt, stop, continued, resize;
    int end;
  } cases[] = {
      {SIGINT, true, false, false, false, 0},
      {SIGTSTP, false, true, false, false, 0},
      {SIGCONT, false, false, true, false, 0},
      {SIGWINCH, false, false, false, true, 0},
      {SIGCHLD, false, false, false, false, 0},
      {SIGTERM, false, false, false, false, SIGTERM},
      {SIGHUP, false, false, false, false, SIGHUP},
      {SIGRTMIN + 2, false, false, false, false, SIGRTMIN + 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sig);
    signals_.install();
    EXPECT_FALSE(woken(signals_));
    raise(c.sig);
    EXPECT_TRUE(woken(signals_));
    signals_.drainWake();
    EXPECT_FALSE(woken(signals_));
    EXPECT_EQ(signals_.interrupted(), c.interrupt);
    EXPECT_EQ(signals_.takeStopRequest(), c.stop);
    EXPECT_EQ(signals_.takeContinued(), c.continued);
    EXPECT_EQ(signals_.takeResize(), c.resize);
    EXPECT_EQ(signals_.endSignal(), c.end);
    // Taken once per arrival; the interrupt and the end stay until cleared or installed anew.
    EXPECT_FALSE(signals_.takeStopRequest() || signals_.takeContinued() || signals_.takeResize());
    EXPECT_EQ(signals_.interrupted(), c.interrupt);
    signals_.remove();
  }
}

TEST_F(SignalRecordTest, TheFirstEndSignalIsTheOneKept) {
  signals_.install();
  raise(SIGTERM);
  raise(SIGHUP);
  raise(SIGUSR1);
  EXPECT_EQ(signals_.endSignal(), SIGTERM);
  signals_.install();  // a new start forgets the last
  EXPECT_EQ(signals_.endSignal(), 0);
}

// In raw mode the terminal raises only SIGINT for a key; its SIGQUIT and SIGTSTP, and all three
// during a hand-over, were typed for the started program. Sent by anyone else they count.
TEST_F(SignalRecordTest, KeyboardSignalsFromTheTerminalCountOnlyAsTheRuleSays) {
  const struct {
    int sig;
    bool fromTerminal, handingOver;
    bool interrupt, stop;
    int end;
  } cases[] = {
      {SIGINT, true, false, true, false, 0},          {SIGINT, true, true, false, false, 0},
      {SIGINT, false, true, true, false, 0},          {SIGQUIT, true, false, false, false, 0},
      {SIGQUIT, false, false, false, false, SIGQUIT}, {SIGTSTP, true, false, false, false, 0},
      {SIGTSTP, false, true, false, true, 0},         {SIGHUP, true, true, false, false, SIGHUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sig) + (c.fromTerminal ? " from the terminal" : " sent") +
                 (c.handingOver ? " during a hand-over" : ""));
    signals_.install();
    signals_.setHandingOver(c.handingOver);
    siginfo_t info{};
    info.si_signo = c.sig;
    info.si_code = c.fromTerminal ? SI_KERNEL : SI_USER;
    SignalRecord::record(c.sig, &info);
    EXPECT_EQ(signals_.interrupted(), c.interrupt);
    EXPECT_EQ(signals_.takeStopRequest(), c.stop);
    EXPECT_EQ(signals_.endSignal(), c.end);
  }
  signals_.install();
  SignalRecord::record(SIGQUIT, nullptr);  // of unknown origin: counts
  EXPECT_EQ(signals_.endSignal(), SIGQUIT);
}

TEST_F(SignalRecordTest, TheCallersDispositionsAreKeptWhereIgnoredAndPutBackExactly) {
  void (*before[kSignalSlots])(int) = {};
  int flagsBefore[kSignalSlots] = {};
  signal(SIGHUP, SIG_IGN);    // as nohup leaves it
  signal(SIGUSR1, mark);      // a handler of the caller's
  signal(SIGWINCH, SIG_IGN);  // a notice is taken even where ignored
  // A handler that takes a siginfo, as a sanitizer's crash handler is set.
  struct sigaction withInfo {
  }, oldBus{};
  withInfo.sa_sigaction = markWithInfo;
  withInfo.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&withInfo.sa_mask);
  sigaction(SIGBUS, &withInfo, &oldBus);
  SignalRecord::forEachHandled([&](int sig, SignalKind) {
    before[sig] = handlerOf(sig);
    flagsBefore[sig] = flagsOf(sig);
  });

  signals_.install();
  EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
  raise(SIGHUP);
  EXPECT_EQ(signals_.endSignal(), 0) << "an ignored signal ends nothing";
  EXPECT_NE(handlerOf(SIGUSR1), mark);
  raise(SIGWINCH);
  EXPECT_TRUE(signals_.takeResize());

  signals_.remove();
  SignalRecord::forEachHandled([&](int sig, SignalKind) {
    EXPECT_EQ(handlerOf(sig), before[sig]) << "signal " << sig;
    EXPECT_EQ(flagsOf(sig), flagsBefore[sig]) << "signal " << sig;
  });
  // Called as it was set: with the signal's siginfo.
  raise(SIGBUS);
  EXPECT_EQ(gInfoSignal.load(), SIGBUS);
  sigaction(SIGBUS, &oldBus, nullptr);
  signal(SIGHUP, SIG_DFL);
  signal(SIGUSR1, SIG_DFL);
  signal(SIGWINCH, SIG_DFL);
}

TEST_F(SignalRecordTest, OneRecordHoldsTheSignalsAtATime) {
  EXPECT_TRUE(SignalRecord::held());
  SignalRecord other;
  EXPECT_EQ(other.open().number, EBUSY);
  EXPECT_EQ(other.wakeFd(), -1);
  signals_.close();
  EXPECT_FALSE(SignalRecord::held());
  EXPECT_FALSE(other.open());
  other.close();
  EXPECT_FALSE(signals_.open());
}

int gJobOut = -1;  // where a job of the crash test tells its hang-up

// Everything a pipe received until every writer had closed it, or two seconds had passed.
std::string drained(int fd) {
  std::string out;
  pollfd p{fd, POLLIN, 0};
  char buffer[256];
  while (poll(&p, 1, 2000) == 1) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

// A crash gives the terminal back from the bytes prepared at start, then ends by the signal;
// while a program holds the terminal, the program goes as on a hang-up and the bytes are not
// written (the program's modes are not the shell's to reset).
TEST(SignalRecordCrashTest, ACrashWritesThePreparedBytesOrHangsUpTheJob) {
  const struct {
    const char* name;
    bool job, handingOver;
    const char* seen;  // what the other side of the output received
  } cases[] = {
      {"the menu's own crash", false, false, "resets"},
      {"a crash while a program runs", true, true, "hung up"},
      {"a crash while handing over", false, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      SignalRecord signals;
      if (signals.open()) std::_Exit(99);
      pid_t job = 0;
      if (c.job) {
        int ready[2];
        if (pipe(ready) != 0) std::_Exit(98);
        job = fork();
        if (job == 0) {
          setpgid(0, 0);
          gJobOut = out[1];
          signal(SIGHUP, [](int) {
            [[maybe_unused]] ssize_t n = write(gJobOut, "hung up", 7);
            std::_Exit(0);
          });
          alarm(5);  // never left behind
          if (write(ready[1], "r", 1) != 1) std::_Exit(97);
          for (;;) pause();
        }
        setpgid(job, job);
        char byte;
        if (read(ready[0], &byte, 1) != 1) std::_Exit(96);
      }
      termios modes{};
      signals.prepareCrashPath(-1, out[1], modes, "resets");
      signals.install();
      signals.setHandingOver(c.handingOver);
      signals.setJob(job);
      raise(SIGSEGV);
      std::_Exit(95);
    }
    close(out[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    const std::string seen = drained(out[0]);
    close(out[0]);
    EXPECT_EQ(seen, c.seen);
  }
}

}  // namespace
