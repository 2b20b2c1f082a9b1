// A test fixture around a pseudo-terminal of 80 x 25: the test types at its keyboard side and
// reads what the program under test wrote to it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

class PseudoTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
  }
  void TearDown() override {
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

  int master_ = -1, slave_ = -1;
};
