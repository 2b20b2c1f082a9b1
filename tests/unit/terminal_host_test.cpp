// The terminal host on a real pseudo-terminal: raw mode and its exact undo, keys read one at a
// time or left queued, signals acted on outside their handlers, and every way out restoring the
// terminal. TERM names no entry, so output uses the ANSI defaults.
#include "console/term/terminal_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/model/screen.h"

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

class TerminalHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    ASSERT_EQ(tcgetattr(slave_, &original_), 0);
    const char* term = std::getenv("TERM");
    savedTerm_ = term ? term : "";
    hadTerm_ = term != nullptr;
    setenv("TERM", "no-such-terminal-for-tests", 1);
  }
  void TearDown() override {
    if (hadTerm_)
      setenv("TERM", savedTerm_.c_str(), 1);
    else
      unsetenv("TERM");
    close(master_);
    close(slave_);
  }

  // Types bytes at the keyboard and waits until the terminal has them all.
  void type(std::string_view bytes) {
    int before = queued();
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    for (int i = 0; i < 200 && queued() < before + static_cast<int>(bytes.size()); ++i)
      usleep(5000);
    ASSERT_EQ(queued(), before + static_cast<int>(bytes.size()));
  }
  // Bytes in the terminal's input queue, not yet read by anyone.
  int queued() const {
    int n = 0;
    ioctl(slave_, FIONREAD, &n);
    return n;
  }
  // Everything written to the terminal since the last call.
  std::string output() {
    std::string out;
    char buffer[4096];
    pollfd p{master_, POLLIN, 0};
    while (poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, n);
    }
    return out;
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

  int master_ = -1, slave_ = -1;
  termios original_{};
  std::string savedTerm_;
  bool hadTerm_ = false;
  Screen screen;
};

TEST_F(TerminalHostTest, RefusesInputThatIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  auto before = handlerOf(SIGINT);
  {
    TerminalHost host;
    const char* error = host.start(fds[0], fds[1]);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, "standard input is not a terminal");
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
    const char* error = host.start(slave_, fds[1]);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, "standard output is not a terminal");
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
  ASSERT_EQ(host.start(slave_, slave_), nullptr);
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
  EXPECT_EQ(output(), "\x1b[m\x1b[?25h\x1b[?1036r");
  EXPECT_EQ(handlerOf(SIGINT), before);
  host.restoreTerminal();
  EXPECT_EQ(output(), "") << "a second restore does nothing";
}

TEST_F(TerminalHostTest, ReadsOneKeyAtATimeAndLeavesTheRestQueued) {
  TerminalHost host;
  ASSERT_EQ(host.start(slave_, slave_), nullptr);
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
  ASSERT_EQ(host.start(slave_, slave_, TerminalOptions{.leaveKeysQueued = true}), nullptr);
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
  ASSERT_EQ(host.start(slave_, slave_), nullptr);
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

TEST_F(TerminalHostTest, ResizeAndCtrlLRedrawEverything) {
  TerminalHost host;
  ASSERT_EQ(host.start(slave_, slave_), nullptr);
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
  ASSERT_EQ(host.start(slave_, slave_), nullptr);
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
  ASSERT_EQ(host.start(slave_, slave_), nullptr);
  host.show(screen);
  output();
  auto quitBefore = handlerOf(SIGQUIT);

  host.suspend(screen);
  EXPECT_TRUE(restored());
  EXPECT_EQ(output(), "\x1b[m\x1b[?25h\x1b[?1036r");
  EXPECT_EQ(handlerOf(SIGINT), SIG_IGN) << "the child's Ctrl-C is not the shell's";
  EXPECT_EQ(handlerOf(SIGQUIT), SIG_IGN);
  EXPECT_EQ(handlerOf(SIGTSTP), SIG_DFL);

  host.resume();
  EXPECT_TRUE(raw());
  EXPECT_NE(handlerOf(SIGINT), SIG_IGN);
  EXPECT_EQ(handlerOf(SIGQUIT), quitBefore);
  host.show(screen);
  EXPECT_EQ(count(output(), kClear), 1) << "the child may have drawn anything";
  host.restoreTerminal();
  EXPECT_TRUE(restored());
}

// The ways out end the process: run in a child, then look at the terminal it left.
TEST_F(TerminalHostTest, EveryWayOutRestoresTheTerminal) {
  const struct {
    const char* name;
    int signal;  // 0: endProgram
    int status;
  } cases[] = {{"endProgram", 0, 7}, {"SIGTERM", SIGTERM, 143}, {"SIGHUP", SIGHUP, 129}};
  for (const auto& c : cases) {
    EXPECT_EXIT(
        {
          TerminalHost host;
          if (host.start(slave_, slave_) != nullptr) std::_Exit(99);
          screen.writeText("bye");
          if (c.signal == 0) host.endProgram(screen, c.status);
          raise(c.signal);
          host.waitForInput(1000);
          std::_Exit(98);
        },
        ::testing::ExitedWithCode(c.status), "")
        << c.name;
    EXPECT_TRUE(restored()) << c.name;
    std::string out = output();
    // Plain attributes and the cursor shown; the Meta-key mode put back where a frame set it.
    const std::string_view end = c.signal == 0 ? "\x1b[m\x1b[?25h\x1b[?1036r" : "\x1b[m\x1b[?25h";
    EXPECT_TRUE(out.ends_with(end)) << c.name;
    if (c.signal == 0) {
      EXPECT_NE(out.find("bye"), std::string::npos) << "the screen is shown before the end";
    }
  }
}

TEST_F(TerminalHostTest, StopFromOutsideRestoresAndContinueRedraws) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TerminalHost host;
    if (host.start(slave_, slave_) != nullptr) std::_Exit(99);
    host.show(screen);
    kill(getpid(), SIGTSTP);
    host.keyWaiting();  // stops here, and goes on once continued
    bool rawAgain = raw();
    host.show(screen);
    host.endProgram(screen, rawAgain ? 42 : 41);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_TRUE(restored()) << "a stopped program leaves the terminal as it found it";
  std::string beforeStop = output();
  EXPECT_EQ(count(beforeStop, kClear), 1);

  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42) << "raw mode is taken back on continuing";
  EXPECT_EQ(count(output(), kClear), 1) << "and the screen is redrawn";
  EXPECT_TRUE(restored());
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
    if (host.start(slave_, slave_) != nullptr) std::_Exit(99);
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
