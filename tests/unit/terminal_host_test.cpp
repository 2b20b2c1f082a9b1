// The terminal host on a real pseudo-terminal: raw mode and its exact undo, keys read one at a
// time or left queued, signals acted on outside their handlers, and every way out restoring the
// terminal. No terminal type is given, so output uses the ANSI defaults.
#include "console/term/host/terminal_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/model/screen.h"
#include "shell/host/program_start.h"
#include "support/pseudo_terminal.h"

namespace {

constexpr std::string_view kClear = "\x1b[H\x1b[2J";

int count(const std::string& s, std::string_view part) {
  int n = 0;
  for (auto at = s.find(part); at != std::string::npos; at = s.find(part, at + 1)) ++n;
  return n;
}

void (*handlerOf(int sig))(int) {
  struct sigaction now {};
  sigaction(sig, nullptr, &now);
  return now.sa_handler;
}

class TerminalHostTest : public PseudoTerminalTest {
 protected:
  void SetUp() override {
    PseudoTerminalTest::SetUp();
    ASSERT_EQ(tcgetattr(slave_, &original_), 0);
  }
  bool restored() const {
    termios t{};
    tcgetattr(slave_, &t);
    return std::memcmp(&t, &original_, sizeof t) == 0;
  }
  bool raw() const {
    termios t{};
    tcgetattr(slave_, &t);
    return !(t.c_lflag & (ICANON | ECHO)) && (t.c_lflag & ISIG);
  }

  termios original_{};
  Screen screen;
};

TEST_F(TerminalHostTest, RefusesInputThatIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  auto before = handlerOf(SIGINT);
  {
    TerminalHost host;
    const HostError error = host.start(fds[0], fds[1]);
    EXPECT_EQ(error.number, ENOTTY);
    EXPECT_STREQ(error.reason, "standard input is not a terminal");
  }
  EXPECT_EQ(handlerOf(SIGINT), before);
  pollfd p{fds[0], POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0) << "nothing may be written";
  close(fds[0]);
  close(fds[1]);
}

TEST_F(TerminalHostTest, RefusesOutputThatIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  auto before = handlerOf(SIGINT);
  {
    TerminalHost host;
    const HostError error = host.start(slave_, fds[1]);
    EXPECT_EQ(error.number, ENOTTY);
    EXPECT_STREQ(error.reason, "standard output is not a terminal");
  }
  EXPECT_EQ(handlerOf(SIGINT), before);
  EXPECT_TRUE(restored()) << "the terminal's modes are untouched";
  pollfd p{fds[0], POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0) << "nothing may be written";
  EXPECT_EQ(output(), "");
  close(fds[0]);
  close(fds[1]);
}

TEST_F(TerminalHostTest, TakesRawModeAndGivesTheTerminalBackExactly) {
  auto before = handlerOf(SIGINT);
  TerminalHost host;
  ASSERT_FALSE(host.start(slave_, slave_));
  EXPECT_TRUE(raw());
  EXPECT_NE(handlerOf(SIGINT), before);

  screen.writeText("hello");
  host.show(screen);
  std::string first = output();
  EXPECT_NE(first.find("\x1b[?1036s\x1b[?1036h\x1b[m\x1b[H\x1b[2J"), std::string::npos)
      << "the first frame takes the terminal over and redraws all";
  EXPECT_NE(first.find("hello"), std::string::npos);
  host.show(screen);
  EXPECT_EQ(output(), "") << "nothing changed";

  host.restoreTerminal();
  EXPECT_TRUE(restored());
  // The frame left the attributes plain: the cursor shown and the Meta-key mode put back.
  EXPECT_EQ(output(), "\x1b[?25h\x1b[?1036r");
  EXPECT_EQ(handlerOf(SIGINT), before);
  host.restoreTerminal();
  EXPECT_EQ(output(), "") << "a second restore does nothing";
}

TEST_F(TerminalHostTest, ReadsOneKeyAtATimeAndLeavesTheRestQueued) {
  TerminalHost host;
  ASSERT_FALSE(host.start(slave_, slave_));
  EXPECT_FALSE(host.keyWaiting());
  EXPECT_EQ(host.takeKey(), -1);

  type("\x1bOPab");
  EXPECT_TRUE(host.keyWaiting());
  EXPECT_EQ(queued(), 2) << "only the F1 sequence is read";
  EXPECT_EQ(host.takeKey(), 0);
  EXPECT_EQ(host.takeKey(), 59);
  EXPECT_EQ(queued(), 2);
  EXPECT_EQ(host.takeKey(), 'a');
  EXPECT_EQ(queued(), 1);
  EXPECT_EQ(host.takeKey(), 'b');
  EXPECT_EQ(host.takeKey(), -1);

  // A lone ESC is resolved by the wait, which ends at the decoder's deadline.
  type("\x1b");
  EXPECT_FALSE(host.keyWaiting());
  auto start = std::chrono::steady_clock::now();
  host.waitForInput(5000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_TRUE(host.keyWaiting());
  EXPECT_EQ(host.takeKey(), 27);
  host.restoreTerminal();
}

TEST_F(TerminalHostTest, LeavesKeysQueuedWhenAsked) {
  TerminalHost host;
  ASSERT_FALSE(host.start(slave_, slave_, TerminalOptions{.leaveKeysQueued = true}));
  EXPECT_FALSE(host.keyWaiting());
  type("\x1b[11~");
  EXPECT_TRUE(host.keyWaiting());
  EXPECT_TRUE(host.keyWaiting());
  EXPECT_EQ(queued(), 5);
  host.restoreTerminal();
  EXPECT_EQ(queued(), 5) << "the key is still there for the next reader";
}

TEST_F(TerminalHostTest, InterruptIsNotedAndDiscardedWithTheKeys) {
  TerminalHost host;
  ASSERT_FALSE(host.start(slave_, slave_));
  EXPECT_FALSE(host.interruptPending());
  raise(SIGINT);
  EXPECT_TRUE(host.interruptPending());
  EXPECT_TRUE(host.keyWaiting());
  type("abc");
  host.discardKeys();
  EXPECT_FALSE(host.interruptPending());
  EXPECT_FALSE(host.keyWaiting());
  EXPECT_EQ(queued(), 0);

  // A signal from another thread ends a wait without a timeout.
  std::thread other([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(getpid(), SIGINT);
  });
  host.waitForInput(10000);
  other.join();
  EXPECT_TRUE(host.interruptPending());
  host.discardKeys();
  host.restoreTerminal();
}

// The host's timerfd as the kernel shows it in /proc/self/fdinfo: its "settime flags" and
// "it_value" lines, empty when the host has none.
std::string timerState() {
  for (int fd = 0; fd < 1024; ++fd) {
    char link[64], target[64] = {};
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    if (readlink(link, target, sizeof target - 1) <= 0 ||
        std::string_view(target) != "anon_inode:[timerfd]")
      continue;
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
    std::string line, state;
    while (std::getline(info, line))
      if (line.rfind("settime flags:", 0) == 0 || line.rfind("it_value:", 0) == 0)
        state += line + "\n";
    return state;
  }
  return "";
}

TEST_F(TerminalHostTest, TheClocksWaitEndsRightAfterTheSecondTurns) {
  TerminalHost host;
  ASSERT_FALSE(host.start(slave_, slave_));
  const std::string unarmed = timerState();
  ASSERT_NE(unarmed.find("it_value: (0, 0)"), std::string::npos) << unarmed;
  host.waitForInput(10);
  EXPECT_EQ(timerState(), unarmed) << "a wait for keys alone arms nothing";

  // Woken by the timer, not by the fallback's ten seconds; never before the second turned.
  timespec before{}, after{};
  clock_gettime(CLOCK_REALTIME, &before);
  auto start = std::chrono::steady_clock::now();
  host.waitForInputOrSecond(10000);
  clock_gettime(CLOCK_REALTIME, &after);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_GT(after.tv_sec, before.tv_sec);

  // The next wait arms it for the next whole second: absolute, cancelled when the clock is set.
  type("x");
  host.waitForInputOrSecond(10000);
  const std::string armed = timerState();
  EXPECT_NE(armed.find("settime flags: 03"), std::string::npos) << armed;
  EXPECT_EQ(armed.find("it_value: (0, 0)"), std::string::npos) << armed;
  EXPECT_TRUE(host.keyWaiting()) << "a key ends the wait at once";
  host.restoreTerminal();
  EXPECT_EQ(timerState(), "") << "closed with the rest";
}

TEST_F(TerminalHostTest, ResizeAndCtrlLRedrawEverything) {
  TerminalHost host;
  ASSERT_FALSE(host.start(slave_, slave_));
  host.show(screen);
  output();

  winsize size{};
  size.ws_col = 100;
  size.ws_row = 30;
  ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
  raise(SIGWINCH);
  host.show(screen);
  EXPECT_EQ(count(output(), kClear), 1);

  type("\x0c");
  EXPECT_EQ(host.takeKey(), 12) << "Ctrl-L stays a key";
  host.show(screen);
  EXPECT_EQ(count(output(), kClear), 1);
  host.show(screen);
  EXPECT_EQ(output(), "");
  host.restoreTerminal();
}

TEST_F(TerminalHostTest, AFrameWaitsWhileKeysThatReplaceItAreWaiting) {
  TerminalHost host;
  ASSERT_FALSE(host.start(slave_, slave_));
  host.show(screen);
  output();

  screen.writeText("page 2");
  type("\x1b[6~");
  host.show(screen);
  EXPECT_EQ(output(), "") << "a key is waiting: its frame will replace this one";
  EXPECT_EQ(host.takeKey(), 0);
  EXPECT_EQ(host.takeKey(), 81);
  host.show(screen);
  EXPECT_NE(output().find("page 2"), std::string::npos) << "no key waits any more";

  // Keys that keep coming hold a frame back for a short while only.
  screen.writeText(" page 3");
  type("x");
  host.show(screen);
  EXPECT_EQ(output(), "");
  usleep(150 * 1000);
  host.show(screen);
  EXPECT_NE(output().find("page 3"), std::string::npos) << "held back too long";

  // The last frame before the end goes out whatever is waiting.
  screen.writeText(" last");
  type("y");
  host.suspend(screen);
  EXPECT_NE(output().find("last"), std::string::npos);
  host.resume();
  host.restoreTerminal();
}

TEST_F(TerminalHostTest, SuspendHandsOverAndResumeTakesBack) {
  TerminalHost host;
  ASSERT_FALSE(host.start(slave_, slave_));
  host.show(screen);
  output();

  host.suspend(screen);
  EXPECT_TRUE(restored());
  EXPECT_EQ(output(), "\x1b[?25h\x1b[?1036r");

  host.resume();
  EXPECT_TRUE(raw());
  host.show(screen);
  EXPECT_EQ(count(output(), kClear), 1) << "the child may have drawn anything";
  host.restoreTerminal();
  EXPECT_TRUE(restored());
}

// Runs body in a child process (its result the exit status) and gives how the child ended;
// a child still there after timeoutMs is killed and reported as -1.
template <typename F>
int inChild(F body, int timeoutMs = 5000) {
  const pid_t child = fork();
  if (child == 0) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);  // the crash signals leave no core file behind
    std::_Exit(body());
  }
  int status = 0;
  for (int waited = 0; waited < timeoutMs; waited += 5) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
    usleep(5000);
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

// The process has ended: no longer there, or a zombie that its new parent has yet to reap.
bool goneOrDead(pid_t pid) {
  for (int i = 0; i < 100; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    if (!(stat >> pidText >> name >> state) || state == "Z") return true;
    usleep(10000);
  }
  return false;
}

TEST(HangUpRuleTest, AnyHangUpOrErrorOrInputThatIsTheEndOfFile) {
  const struct {
    short events;
    bool endOfFile;
    bool hungUp;
  } cases[] = {
      {0, false, false},
      {POLLIN, false, false},  // a key
      {POLLIN, true, true},    // "input" that reads as the end of file
      {POLLHUP, false, true},
      {POLLIN | POLLHUP, false, true},
      {POLLERR, false, true},
      {POLLNVAL, false, true},
      {POLLIN | POLLERR | POLLHUP, false, true},
      {0, true, false},  // a read of nothing with nothing reported: no key typed
  };
  for (const auto& c : cases)
    EXPECT_EQ(terminalHungUp(c.events, c.endOfFile), c.hungUp)
        << "events " << c.events << (c.endOfFile ? " with end of file" : "");
}

// Another process group takes the terminal from a shell that nothing can stop (an orphaned
// group, as a login shell's is): its reads then fail with EIO, which is no hang-up while the
// terminal is there. The shell takes the terminal back, in raw mode, and reads its key.
TEST_F(TerminalHostTest, AReadOutsideTheForegroundIsNoHangUp) {
  const int status = inChild([&] {
    if (setsid() < 0 || ioctl(slave_, TIOCSCTTY, 0) != 0) return 97;
    TerminalHost host;
    if (host.start(slave_, slave_)) return 99;
    const pid_t other = fork();
    if (other == 0) {
      setpgid(0, 0);
      pause();
      std::_Exit(0);
    }
    setpgid(other, other);
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    const bool handed = tcsetpgrp(slave_, other) == 0;
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (write(master_, "k", 1) != 1) return 96;
    usleep(50000);
    int key = -1;
    for (int i = 0; i < 3 && key < 0 && !host.endPending(); ++i) {
      if (host.keyWaiting()) key = host.takeKey();
    }
    const bool back = tcgetpgrp(slave_) == getpgrp() && raw();
    const bool ended = host.endPending();
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    host.restoreTerminal();
    if (!handed) return 95;
    return !ended && key == 'k' && back ? 42 : 41;
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 42);
  EXPECT_TRUE(restored());
}

// The terminal goes away without a SIGHUP (its other side closed): the wait, the key check and
// the queued-key check each end the program as SIGHUP would, and do not spin.
TEST_F(TerminalHostTest, AHangUpWithoutASignalEndsAsSigHup) {
  enum class Look { kWait, kKeyWaiting, kQueued };
  for (Look look : {Look::kWait, Look::kKeyWaiting, Look::kQueued}) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    TerminalHost host;
    ASSERT_FALSE(
        host.start(slave, slave, TerminalOptions{.leaveKeysQueued = look == Look::kQueued}));
    close(master);
    auto start = std::chrono::steady_clock::now();
    if (look == Look::kWait)
      host.waitForInput(5000);
    else
      EXPECT_FALSE(host.keyWaiting());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(host.endPending()) << static_cast<int>(look);
    EXPECT_EQ(host.pendingEnd(), (ProgramEnd{129, SIGHUP})) << static_cast<int>(look);
    host.restoreTerminal();
    close(slave);
  }
}

// Every signal whose default action ends the program gives the terminal back (modes, plain
// colours, cursor shown) and then ends the program by that same signal; the crash signals on
// their async-signal-safe path. A normal end gives its status.
TEST_F(TerminalHostTest, EveryWayOutRestoresTheTerminal) {
  const struct {
    const char* name;
    int signal;  // 0: a normal end
    bool crash;
  } cases[] = {
      {"normal end", 0, false},      {"SIGTERM", SIGTERM, false},     {"SIGHUP", SIGHUP, false},
      {"SIGQUIT", SIGQUIT, false},   {"SIGUSR1", SIGUSR1, false},     {"SIGUSR2", SIGUSR2, false},
      {"SIGALRM", SIGALRM, false},   {"SIGPIPE", SIGPIPE, false},     {"SIGXCPU", SIGXCPU, false},
      {"SIGXFSZ", SIGXFSZ, false},   {"SIGVTALRM", SIGVTALRM, false}, {"SIGPROF", SIGPROF, false},
      {"SIGRTMIN", SIGRTMIN, false}, {"SIGSEGV", SIGSEGV, true},      {"SIGBUS", SIGBUS, true},
      {"SIGFPE", SIGFPE, true},      {"SIGILL", SIGILL, true},        {"SIGABRT", SIGABRT, true},
  };
  for (const auto& c : cases) {
    const int status = inChild([&] {
      TerminalHost host;
      if (host.start(slave_, slave_)) return 99;
      screen.writeText("bye");
      host.show(screen);
      if (c.signal == 0) {
        host.requestEnd(7);
        return host.finish(host.pendingEnd());
      }
      raise(c.signal);
      host.waitForInput(1000);
      if (!host.endPending()) return 98;
      return host.finish(host.pendingEnd());
    });
    if (c.signal == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << c.name << " " << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.name << " " << status;
    }
    EXPECT_TRUE(restored()) << c.name;
    std::string out = output();
    // The frame (plain attributes), then the cursor shown and the Meta-key mode put back.
    const std::size_t bye = out.find("bye");
    ASSERT_NE(bye, std::string::npos) << c.name;
    EXPECT_NE(out.find("\x1b[?25h\x1b[?1036r", bye), std::string::npos) << c.name;
    if (!c.crash) {
      EXPECT_TRUE(out.ends_with("\x1b[?25h\x1b[?1036r")) << c.name;
    }
  }
}

// A signal the caller ignored (nohup) stays ignored: it ends nothing, and is ignored after.
TEST_F(TerminalHostTest, ASignalIgnoredAtTheStartEndsNothing) {
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGHUP, &ignore, &old);
  {
    TerminalHost host;
    ASSERT_FALSE(host.start(slave_, slave_));
    raise(SIGHUP);
    host.waitForInput(10);
    EXPECT_FALSE(host.endPending());
    host.restoreTerminal();
  }
  EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
  sigaction(SIGHUP, &old, nullptr);
  output();
}

// The signals wait while the handlers are set; the caller's own mask is as it was after.
TEST_F(TerminalHostTest, StartKeepsTheCallersSignalMask) {
  sigset_t mine, old, now;
  sigemptyset(&mine);
  sigaddset(&mine, SIGUSR2);
  sigprocmask(SIG_BLOCK, &mine, &old);
  {
    TerminalHost host;
    ASSERT_FALSE(host.start(slave_, slave_));
    sigprocmask(SIG_BLOCK, nullptr, &now);
    EXPECT_TRUE(sigismember(&now, SIGUSR2));
    EXPECT_FALSE(sigismember(&now, SIGTERM));
    EXPECT_FALSE(sigismember(&now, SIGWINCH));
    host.restoreTerminal();
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  output();
}

// SIGTSTP from outside stops the program only when something can continue it: its process
// group is not orphaned (a parent in another group of the same session). Otherwise it carries
// on as if the kernel had discarded the stop. Stopped, it leaves the terminal as found; once
// continued it has raw mode back and redraws.
TEST_F(TerminalHostTest, AStopHappensOnlyWhereSomethingCanContinueIt) {
  for (bool orphaned : {false, true}) {
    const int status = inChild([&] {
      if (setsid() < 0) return 97;
      const pid_t program = fork();
      if (program == 0) {
        if (!orphaned) setpgid(0, 0);  // a job of the session leader, as under a shell
        TerminalHost host;
        if (host.start(slave_, slave_)) std::_Exit(99);
        host.show(screen);
        kill(getpid(), SIGTSTP);
        host.keyWaiting();  // stops here, or carries on
        const bool rawAgain = raw();
        host.show(screen);
        host.requestEnd(rawAgain ? 42 : 41);
        std::_Exit(host.finish(host.pendingEnd()));
      }
      int got = 0;
      if (waitpid(program, &got, WUNTRACED) != program) return 96;
      int stopped = 0;
      if (WIFSTOPPED(got)) {
        stopped = restored() ? 100 : 50;
        kill(program, SIGCONT);
        waitpid(program, &got, 0);
      }
      return WIFEXITED(got) ? WEXITSTATUS(got) + stopped : 95;
    });
    ASSERT_TRUE(WIFEXITED(status)) << orphaned;
    EXPECT_EQ(WEXITSTATUS(status), orphaned ? 42 : 142)
        << (orphaned ? "an orphaned group does not stop" : "a stop restores, raw mode after");
    EXPECT_EQ(count(output(), kClear), orphaned ? 2 : 2) << "redrawn after the stop";
    EXPECT_TRUE(restored());
  }
}

// The hand-over: from suspend until resume has raw mode back, the keyboard's signals (Ctrl-C,
// Ctrl-\, Ctrl-Z at a terminal in its own modes) are the program's and neither end, stop nor
// interrupt the shell; afterwards Ctrl-\ and Ctrl-Z are keys and Ctrl-C is the interrupt.
TEST_F(TerminalHostTest, KeyboardSignalsDuringAHandOverAreNotTheShells) {
  const int status = inChild([&] {
    // The pseudo-terminal as this process's controlling terminal, this process its foreground.
    if (setsid() < 0 || ioctl(slave_, TIOCSCTTY, 0) != 0) return 97;
    TerminalHost host;
    if (host.start(slave_, slave_)) return 99;
    host.suspend(screen);
    if (write(master_, "\x03\x1c\x1a", 3) != 3) return 96;
    usleep(100000);
    host.resume();
    if (host.endPending() || host.interruptPending()) return 95;
    if (write(master_, "\x1c\x1a", 2) != 2) return 94;
    usleep(50000);
    if (host.takeKey() != 0x1c || host.takeKey() != 0x1a) return 93;
    if (write(master_, "\x03", 1) != 1) return 92;
    for (int i = 0; i < 100 && !host.interruptPending(); ++i) host.waitForInput(10);
    if (!host.interruptPending()) return 91;
    host.discardKeys();
    host.requestEnd(42);
    return host.finish(host.pendingEnd());
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 42);
  output();
}

// At the process limit the start guard's thread cannot be made: the start is reported as
// failed (EAGAIN's number, 1), nothing is thrown, and the next start is refused the same way.
// Root is not held to the limit, so the child gives up root first.
TEST_F(TerminalHostTest, AStartAtTheProcessLimitIsReportedAsFailed) {
  const int status = inChild([&] {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      return 97;
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) return 96;
    TerminalHost host;
    if (host.start(slave_, slave_)) return 99;
    PosixProgramStarter starter(host);
    for (int i = 0; i < 2; ++i) {
      host.suspend(screen);
      const int error = starter.runProgram("/bin/true", "");
      host.resume();
      if (error != 1) return 50 + error;
    }
    host.restoreTerminal();
    return 42;
  });
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 42);
  EXPECT_TRUE(restored());
}

// The host reads no environment: what turns mouse reports on or off is what the options say,
// whatever TERM and MENU_MOUSE hold.
TEST_F(TerminalHostTest, MouseReportsFollowTheOptionsNotTheEnvironment) {
  struct NoKeys : PointerMap {
    int keyFor(const MouseClick&) const override { return 0; }
  };
  const struct {
    const char* term;
    const char* menuMouse;
    const char* environment;  // MENU_MOUSE in the environment meanwhile
    bool reports;
  } cases[] = {
      {"xterm", nullptr, "0", true},
      {"xterm", "0", "1", false},
      {nullptr, nullptr, "1", false},  // TERM=xterm in the environment counts for nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term ? c.term : "no TERM") + ", MENU_MOUSE " +
                 (c.menuMouse ? c.menuMouse : "unset"));
    const int status = inChild([&] {
      setenv("TERM", "xterm", 1);
      setenv("MENU_MOUSE", c.environment, 1);
      TerminalHost host;
      if (host.start(slave_, slave_, {.term = c.term, .menuMouse = c.menuMouse})) return 99;
      NoKeys map;
      host.usePointer(&map);
      host.show(screen);
      host.restoreTerminal();
      return 42;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << status;
    EXPECT_EQ(output().find("\x1b[?1000h") != std::string::npos, c.reports);
  }
}

// Mouse reports still queued when the terminal is handed over after a click (the second click
// of a double-click) are dropped; what follows them, and everything typed ahead after a key
// typed, is left for the program. A key that has to be read to be told from a report stays the
// menu's, whole.
TEST_F(TerminalHostTest, AHandOverAfterAClickDropsTheReportsQueued) {
  struct AnyPress : PointerMap {
    int keyFor(const MouseClick& c) const override { return c.kind == MouseKind::kPress ? 59 : 0; }
  };
  const std::string click = "\x1b[<0;5;3M\x1b[<0;5;3m";
  const struct {
    const char* name;
    std::string launch;   // the bytes whose key hands over (F1 either way)
    std::string queued;   // typed after them
    const char* program;  // what the program finds
    int menuKey;          // the menu's next key afterwards; -1: none
  } cases[] = {
      {"a double-click", click, click, "", -1},
      {"a double-click in the old form", "\x1b[M +%\x1b[M#+%", "\x1b[M +%\x1b[M#+%", "", -1},
      {"a wheel step and a click", click, "\x1b[<65;5;3M" + click, "", -1},
      {"a double-click, then keys", click, click + "hello", "ello", 'h'},
      {"a click, then keys", click, "\x1bOPhi", "hi", 0},
      {"F1, then keys", "\x1bOP", "hello", "hello", -1},
      {"F1, then an arrow", "\x1bOP", "\x1b[A", "\x1b[A", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int status = inChild([&] {
      TerminalHost host;
      if (host.start(slave_, slave_, {.term = "xterm"})) return 99;
      AnyPress map;
      host.usePointer(&map);
      host.show(screen);
      type(c.launch + c.queued);
      if (host.takeKey() != 0 || host.takeKey() != 59) return 98;
      host.suspend(screen);
      char found[64] = {};
      const ssize_t n = queued() > 0 ? read(slave_, found, sizeof found - 1) : 0;
      if (std::string(found, n > 0 ? n : 0) != c.program) return 97;
      host.resume();
      const int key = host.keyWaiting() ? host.takeKey() : -1;
      if (key != c.menuKey) return 96;
      host.restoreTerminal();
      return 42;
    });
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
    output();
  }
}

// Ctrl-Z typed without pause while programs are started one after another: a program stopped
// between its fork and its exec (which would keep the start from ever returning) is continued,
// a program the flood keeps stopping still runs to its end, and the shell is never stopped.
// Between starts the menu takes its keys, as it would, so that every start meets the flood;
// afterwards the terminal has the modes it had.
TEST_F(TerminalHostTest, ACtrlZStormNeverStopsAStart) {
  const int status = inChild(
      [&] {
        if (setsid() < 0 || ioctl(slave_, TIOCSCTTY, 0) != 0) return 97;
        TerminalHost host(100);
        if (host.start(slave_, slave_)) return 99;
        PosixProgramStarter starter(host);
        std::atomic<bool> done{false};
        fcntl(master_, F_SETFL, O_NONBLOCK);
        std::thread storm([&] {
          while (!done.load()) {
            [[maybe_unused]] ssize_t n = write(master_, "\x1a\x1a\x1a\x1a", 4);
            char drained[4096];
            while (read(master_, drained, sizeof drained) > 0) {
            }
          }
        });
        int failed = 0;
        for (int i = 0; i < 200; ++i) {
          host.suspend(screen);
          failed += starter.runProgram("/bin/true", "") != 0;
          host.resume();
          host.discardKeys();
        }
        done.store(true);
        storm.join();
        const bool endedOrStopped = host.endPending();
        host.restoreTerminal();
        return failed == 0 && !endedOrStopped ? 42 : 41;
      },
      20000);
  EXPECT_TRUE(WIFEXITED(status)) << "the starts hung: " << status;
  EXPECT_EQ(WEXITSTATUS(status), 42);
  EXPECT_TRUE(restored());
}

// Output that the terminal stops taking (nobody reads the other side) waits in poll: an end
// signal still ends the program within a second, and the modes come back.
TEST_F(TerminalHostTest, AnEndSignalEndsAWriteTheTerminalDoesNotTake) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TerminalHost host;
    if (host.start(slave_, slave_)) std::_Exit(99);
    for (int i = 0; !host.endPending(); ++i) {
      screen.writeText(i % 2 ? "ping " : "pong ");
      host.requestFullRedraw();
      host.show(screen);
    }
    std::_Exit(host.finish(host.pendingEnd()));
  }
  usleep(300000);  // long enough to fill the terminal's buffers
  const auto sent = std::chrono::steady_clock::now();
  kill(child, SIGTERM);
  int status = 0;
  for (int i = 0; i < 200 && waitpid(child, &status, WNOHANG) != child; ++i) usleep(5000);
  EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(1));
  if (!WIFSIGNALED(status)) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(restored());
  output();
}

// The wait for a started program: a program that stops itself is continued; an end signal goes
// to the whole job (the program and what it started), which is killed when still there after
// the grace time; the program is always reaped.
TEST_F(TerminalHostTest, TheWaitContinuesStopsAndPassesEndSignalsToTheJob) {
  char pattern[] = "/tmp/job.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  const struct {
    const char* name;
    const char* body;  // the program, a shell script
    int signal;        // sent to the shell once the program is ready; 0: none
    long atMostMs;     // how long the wait may take
  } cases[] = {
      {"stops itself twice", "kill -STOP $$\nkill -STOP $$\n", 0, 2000},
      {"ends on SIGTERM", "trap 'exit 0' TERM\nwhile :; do sleep 0.05; done\n", SIGTERM, 2000},
      {"ignores SIGTERM", "trap '' TERM\nwhile :; do sleep 0.05; done\n", SIGTERM, 2000},
      {"started a sleep", "sleep 100 &\necho $! >sleeper\nwait\n", SIGHUP, 2000},
      {"stops itself, then waits", "kill -STOP $$\nwhile :; do sleep 0.05; done\n", SIGTERM, 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = dir + "/job.sh", ready = dir + "/ready", sleeper = dir + "/sleeper";
    unlink(ready.c_str());
    unlink(sleeper.c_str());
    {
      std::string text = "#!/bin/sh\ncd '" + dir + "'\n";
      // Ready once it runs; a program that stops itself is ready just before.
      text += "echo >ready\n";
      text += c.body;
      FILE* f = std::fopen(script.c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fputs(text.c_str(), f);
      std::fclose(f);
      chmod(script.c_str(), 0755);
    }
    const int status = inChild(
        [&] {
          TerminalHost host(100);  // the grace time, short for the test
          if (host.start(slave_, slave_)) return 99;
          PosixProgramStarter starter(host);
          if (c.signal != 0) {
            std::thread([&] {
              for (int i = 0; i < 400 && access(ready.c_str(), F_OK) != 0; ++i) usleep(5000);
              usleep(50000);
              kill(getpid(), c.signal);
            }).detach();
          }
          const auto start = std::chrono::steady_clock::now();
          host.suspend(screen);
          if (starter.runProgram(script, "") != 0) return 98;
          host.resume();
          const long took = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count();
          if (took > c.atMostMs) return 97;
          const bool ending = host.endPending();
          if (ending != (c.signal != 0)) return 96;
          if (ending && host.pendingEnd().signal != c.signal) return 95;
          host.restoreTerminal();
          return 42;
        },
        10000);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 42);
    std::ifstream in(sleeper);
    pid_t sleep = 0;
    if (in >> sleep) {
      EXPECT_TRUE(goneOrDead(sleep)) << "what the program started is gone too";
    }
    EXPECT_TRUE(restored());
    output();
  }
  [[maybe_unused]] int rc = std::system(("rm -rf '" + dir + "'").c_str());
}

// A child that ran a job-control shell can end with its own process group still the terminal's
// foreground; resuming takes the terminal back, or no key could be read nor mode set again.
TEST_F(TerminalHostTest, ResumeTakesBackTheForegroundAChildKept) {
  pid_t session = fork();
  ASSERT_GE(session, 0);
  if (session == 0) {
    // The pseudo-terminal as this process's controlling terminal, as in a login.
    if (setsid() < 0 || ioctl(slave_, TIOCSCTTY, 0) != 0) std::_Exit(97);
    TerminalHost host;
    if (host.start(slave_, slave_)) std::_Exit(99);
    host.suspend(screen);
    pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(slave_, getpid());
      std::_Exit(0);  // ends without handing the terminal back
    }
    waitpid(job, nullptr, 0);
    if (tcgetpgrp(slave_) == getpgrp()) std::_Exit(96);
    host.resume();
    const bool back = tcgetpgrp(slave_) == getpgrp() && raw();
    host.restoreTerminal();
    std::_Exit(back && restored() ? 42 : 41);
  }
  int status = 0;
  ASSERT_EQ(waitpid(session, &status, 0), session);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);
}

}  // namespace
