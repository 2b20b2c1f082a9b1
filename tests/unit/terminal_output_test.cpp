// The frames' writes on a pipe: pieces held back and sent as one write, in their order, and a
// piece too big to hold sending what waits ahead of it.
#include "console/term/host/terminal_output.h"

#include <gtest/gtest.h>

#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

class TerminalOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pipe2(fds_, O_NONBLOCK), 0);
    output_.setFd(fds_[1]);
  }
  void TearDown() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  // Everything the pipe holds; each read takes what one or more writes put there.
  std::string sent() {
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;)
      all.append(buffer, static_cast<std::size_t>(n));
    return all;
  }
  void write(std::string_view s) { output_.write(s.data(), s.size()); }

  int fds_[2] = {-1, -1};
  SignalRecord signals_;  // not open: no end signal, no self-pipe
  TerminalOutput output_{signals_};
};

TEST_F(TerminalOutputTest, HeldPiecesGoOutTogetherAndInOrder) {
  write("a");
  EXPECT_EQ(sent(), "a") << "unheld: at once";
  output_.hold();
  write("clear;");
  write("resets");
  EXPECT_EQ(sent(), "");
  output_.send();
  EXPECT_EQ(sent(), "clear;resets");
  write("b");
  EXPECT_EQ(sent(), "b") << "held only until sent";
}

TEST_F(TerminalOutputTest, APieceTooBigToHoldSendsWhatWaitsFirst) {
  const std::string frame(4000, 'x');
  output_.hold();
  write("first;");
  write(frame);
  EXPECT_EQ(sent(), "first;" + frame);
  write("last");
  EXPECT_EQ(sent(), "") << "still held";
  output_.send();
  EXPECT_EQ(sent(), "last");
}

}  // namespace
