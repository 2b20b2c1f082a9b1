// The run-time error report: the number from the platform error, and the report's digits.
#include "shell/runtime_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

TEST(RuntimeError, Report) {
  const struct {
    int platformError;
    std::uint8_t number;
  } numbers[] = {{0, 1}, {1, 1}, {5, 5}, {28, 28}, {255, 255}, {256, 1}, {257, 1}, {300, 44}};
  for (const auto& n : numbers)
    EXPECT_EQ(runtimeErrorNumber(n.platformError), n.number) << n.platformError;

  EXPECT_EQ(std::string(runtimeErrorReport(7, 0xABCD, 0x0012).view()),
            "Runtime error 007 at ABCD:0012.\r\n");
  EXPECT_EQ(std::string(runtimeErrorReport(255, 0, 0xFFFF).view()),
            "Runtime error 255 at 0000:FFFF.\r\n");
  EXPECT_EQ(std::string(runtimeErrorReport(FileFailure{EIO, FileOperation::take, 70000}).view()),
            "Runtime error 005 at 0002:FFFF.\r\n");
  EXPECT_EQ(std::string(runtimeErrorReport(FileFailure{256 + 4, FileOperation::skip, 0x1A}).view()),
            "Runtime error 004 at 0003:001A.\r\n");
}

}  // namespace
