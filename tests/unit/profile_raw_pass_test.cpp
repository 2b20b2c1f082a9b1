// The profile check's one raw pass: the line feeds without a CR and the lines it finds, read by
// the reader's line rules, whatever the read sizes; the rest of the file read at the close; a
// failed read ending the pass.
#include "shell/profile_raw_pass.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_files.h"

namespace {

struct Passed {
  std::uint32_t lines = 0, firstBareLineFeed = 0;
  unsigned long bareLineFeeds = 0;
  friend bool operator==(const Passed&, const Passed&) = default;
};

void PrintTo(const Passed& p, std::ostream* os) {
  *os << "lines " << p.lines << ", first bare LF on line " << p.firstBareLineFeed << ", "
      << p.bareLineFeeds << " bare LFs";
}

// Reads the first `taken` bytes through the pass as the reader would, then closes.
Passed pass(MemoryFiles& files, std::size_t taken) {
  RawProfilePass raw(files);
  const HostResult<ByteSource*> opened = raw.open("p.pro");
  EXPECT_FALSE(opened.error);
  char buffer[64];
  for (std::size_t done = 0; done < taken;) {
    const HostResult<std::size_t> got =
        opened.value->read(buffer, std::min(sizeof buffer, taken - done));
    if (got.error || got.value == 0) break;
    done += got.value;
  }
  opened.value->close();
  return {raw.lines(), raw.firstBareLineFeed(), raw.bareLineFeeds()};
}

TEST(RawProfilePass, CountsLinesAndBareLineFeedsAsTheReaderReads) {
  const struct {
    std::string bytes;
    Passed passed;
  } cases[] = {
      {"", {0, 0, 0}},
      {"A", {1, 0, 0}},
      {"A\r\n", {1, 0, 0}},
      {"A\r\nB", {2, 0, 0}},
      {"\r\n\r\n", {2, 0, 0}},
      {"A\r\r\n", {2, 0, 0}},        // the LF belongs to the second CR
      {"A\r\n\nB", {2, 2, 1}},       // a second LF begins a line: the reader's line 2
      {"* a\nMENU T\n", {1, 1, 2}},  // lines end only at a CR
      {"A\r\nB\nC\r\nD\n", {3, 2, 2}},
      {"A\r\n\x1a"
       "B\nC\r\n",
       {1, 0, 0}},  // the file ends at its first Ctrl-Z
      {"A\x1a\r\n", {1, 0, 0}},
      {"\x1a", {0, 0, 0}},
      {"\n", {1, 1, 1}},
  };
  for (const auto& c : cases) {
    for (std::size_t chunk : {1, 2, 7, 4096}) {
      SCOPED_TRACE(::testing::PrintToString(c.bytes) + " in reads of " + std::to_string(chunk));
      MemoryFiles files;
      files.add("p.pro", c.bytes, chunk);
      // Read whole by the reader, or only its first bytes: the close reads the rest.
      EXPECT_EQ(pass(files, c.bytes.size()), c.passed);
      EXPECT_EQ(pass(files, 1), c.passed);
      EXPECT_EQ(files.opened.size(), 2u);
    }
  }
}

TEST(RawProfilePass, LinesFromALine) {
  MemoryFiles files;
  files.add("p.pro", "1\r\n2\r\n3\r\n4");
  RawProfilePass raw(files);
  raw.open("p.pro").value->close();
  EXPECT_EQ(raw.lines(), 4u);
  EXPECT_EQ(raw.linesFrom(1), 4u);
  EXPECT_EQ(raw.linesFrom(3), 2u);
  EXPECT_EQ(raw.linesFrom(4), 1u);
  EXPECT_EQ(raw.linesFrom(5), 0u);
}

TEST(RawProfilePass, AFailedReadEndsThePassAndTheCloseIsTheFiles) {
  MemoryFiles files;
  MemorySource& source = files.add("p.pro", "A\nB\r\nC\nD\nE\r\n");
  source.failAt = 6;  // the reader gets "A\nB\r\nC", then the failure
  source.closeError = EIO;
  RawProfilePass raw(files);
  ByteSource* opened = raw.open("p.pro").value;
  char buffer[16];
  EXPECT_EQ(opened->read(buffer, sizeof buffer).value, 6u);
  EXPECT_TRUE(opened->read(buffer, sizeof buffer).error);
  EXPECT_EQ(opened->close().number, EIO);
  EXPECT_EQ(source.closes, 1);
  EXPECT_EQ(source.delivered, 6u);  // nothing is read after the failure
  EXPECT_EQ(raw.lines(), 2u);
  EXPECT_EQ(raw.bareLineFeeds(), 1u);
  // A file that cannot be opened is told as it is.
  EXPECT_EQ(raw.open("gone.pro").error.number, ENOENT);
}

}  // namespace
