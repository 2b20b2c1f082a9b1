// The termios modes, for real, on a pseudo-terminal.
#include "console/term/host/terminal_modes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <pty.h>
#include <unistd.h>

namespace {

// Runs TerminalModes against the kernel's own terminal driver. Each fixture test gets a fresh pty
// pair: modes are changed on the slave, and bytes written to the master arrive there as typed
// keys. The settings saved in original_ before any change are the reference for the later
// comparisons, which read the modes back with tcgetattr.
class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &original_), 0);
  }
  void TearDown() override {
    close(master_);
    close(slave_);
  }
  termios now() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  int master_ = -1, slave_ = -1;
  termios original_{};
};

TEST_F(PtyTest, RawModeAndExactRestore) {
  TerminalModes modes;
  ASSERT_EQ(modes.capture(slave_).number, 0);
  ASSERT_EQ(modes.enterRaw().number, 0);

  termios raw = now();
  EXPECT_FALSE(raw.c_lflag & ECHO);
  EXPECT_FALSE(raw.c_lflag & ICANON);
  EXPECT_FALSE(raw.c_lflag & IEXTEN);
  EXPECT_TRUE(raw.c_lflag & ISIG) << "Ctrl-C must still raise SIGINT";
  EXPECT_FALSE(raw.c_iflag & (IXON | ICRNL | ISTRIP));
  EXPECT_EQ(raw.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(raw.c_cflag & PARENB);
  EXPECT_EQ(raw.c_cc[VSUSP], _POSIX_VDISABLE) << "Ctrl-Z must be an ordinary key";
  EXPECT_EQ(raw.c_cc[VINTR], original_.c_cc[VINTR]);
  EXPECT_EQ(raw.c_cc[VMIN], 0);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
  EXPECT_EQ(raw.c_oflag, original_.c_oflag);

  ASSERT_EQ(modes.restore().number, 0);
  termios restored = now();
  // A bytewise compare works because both structs start zeroed, so bytes tcgetattr leaves alone
  // match too.
  EXPECT_EQ(std::memcmp(&restored, &original_, sizeof restored), 0);
}

TEST_F(PtyTest, TypedAheadKeysSurviveModeChanges) {
  TerminalModes modes;
  ASSERT_EQ(modes.capture(slave_).number, 0);
  ASSERT_EQ(modes.enterRaw().number, 0);
  // Four bytes: q, ESC, O, P. They stay queued across both mode switches; a switch that flushed
  // input, as TCSAFLUSH does, would lose them.
  ASSERT_EQ(write(master_, "q\x1bOP", 4), 4);
  ASSERT_EQ(modes.restore().number, 0);
  ASSERT_EQ(modes.enterRaw().number, 0);
  char buffer[8] = {};
  // With VMIN and VTIME 0, read returns at once even when empty, so the bytes need time to arrive.
  usleep(20000);
  EXPECT_EQ(read(slave_, buffer, sizeof buffer), 4);
  EXPECT_EQ(std::string(buffer, 4), "q\x1bOP");
  modes.restore();
}

TEST(TerminalModes, RefusesWhatIsNotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  TerminalModes modes;
  EXPECT_EQ(modes.capture(fds[0]).number, ENOTTY);
  EXPECT_FALSE(modes.captured());
  EXPECT_EQ(modes.enterRaw().number, EBADF);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
