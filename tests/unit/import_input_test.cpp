// What --import reads: the types of file it takes, the size past which it stops, and how the
// names in its messages are shown.
#include "shell/import_input.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "shell/printable_name.h"

namespace {

TEST(ImportInput, OnlyRegularFilesAndPipes) {
  const struct {
    mode_t type;
    bool read;
  } cases[] = {
      {S_IFREG, true},  {S_IFIFO, true},  {S_IFCHR, false},
      {S_IFBLK, false}, {S_IFDIR, false}, {S_IFSOCK, false},
  };
  for (const auto& c : cases) EXPECT_EQ(importableType(c.type | 0644), c.read) << c.type;
}

// A file in memory holding size bytes, its offset at the start.
int fileOf(std::size_t size) {
  const int fd = memfd_create("import", MFD_CLOEXEC);
  const std::string bytes(size, 'x');
  if (fd < 0 || write(fd, bytes.data(), size) != static_cast<ssize_t>(size)) return -1;
  lseek(fd, 0, SEEK_SET);
  return fd;
}

TEST(ImportInput, StopsOneBytePastTheLimit) {
  const struct {
    std::size_t size, limit;
    bool tooLarge;
  } cases[] = {
      {0, 100, false},
      {100, 100, false},
      {101, 100, true},
      {200000, 100, true},
      {kImportLimit, kImportLimit, false},
      {kImportLimit + 1, kImportLimit, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " bytes, limit " + std::to_string(c.limit));
    const int fd = fileOf(c.size);
    ASSERT_GE(fd, 0);
    std::string text = "left from before";
    const ImportInput read = readImportInput(fd, text, c.limit);
    close(fd);
    EXPECT_FALSE(read.error);
    EXPECT_EQ(read.tooLarge, c.tooLarge);
    EXPECT_EQ(text.size(), c.tooLarge ? c.limit : c.size);
  }
  // A device that never ends is read only as far as the limit.
  const int zero = open("/dev/zero", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(zero, 0);
  std::string text;
  EXPECT_TRUE(readImportInput(zero, text).tooLarge);
  close(zero);
  EXPECT_EQ(text.size(), kImportLimit);
  // A read that fails gives its error number.
  EXPECT_EQ(readImportInput(-1, text).error.number, EBADF);
}

TEST(PrintableName, NoControlReachesAMessage) {
  const struct {
    std::string_view name, shown;
  } cases[] = {
      {"menu.txt", "menu.txt"},
      {"/x/\x1b[31mRED\x1b]0;T\a", "/x/?[31mRED?]0;T?"},
      {"a\x7f"
       "b\tc",
       "a?b?c"},
      {"caf\xc3\xa9 \xe2\x95\x94", "caf\xc3\xa9 \xe2\x95\x94"},  // UTF-8 letters and lines stay
      {"\xc2\x9b"
       "31m \xc2\x85 \xc2\x80\xc2\x9f",
       "?31m ? ??"},                             // C1 controls in UTF-8
      {"\xc2\xa0\xc4\x80", "\xc2\xa0\xc4\x80"},  // continuation bytes 0x80-0x9F inside letters
      {"\x9b"
       "31m caf\xe9 \x85",
       "?31m caf\xe9 ?"},  // 8-bit bytes: C1 shown, letters kept
      {"\xc2", "\xc2"},
  };
  for (const auto& c : cases) EXPECT_EQ(printableName(c.name), c.shown) << c.name;
}

}  // namespace
