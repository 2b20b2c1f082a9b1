// The frame buffer: whatever is appended reaches the sink in order and whole, in one write while
// it fits and in as few as the buffer's size allows when it does not.
#include "console/term/output/frame_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct RecordingSink : OutputSink {
  std::vector<std::string> writes;
  void write(const char* data, std::size_t size) override { writes.emplace_back(data, size); }
};

TEST(FrameBuffer, AppendsGoOutInOrderAndWhole) {
  constexpr std::size_t kSize = FrameBuffer::kSize;
  const std::string fill(kSize - 3, 'f');
  const struct {
    const char* name;
    std::vector<std::string> appends;
    std::vector<std::string> writes;
  } cases[] = {
      {"nothing", {}, {}},
      {"empty strings", {"", ""}, {}},
      {"a few short ones", {"\x1b[", "12", "C", "", "x"}, {"\x1b[12Cx"}},
      {"exactly full", {fill, "abc"}, {fill + "abc"}},
      {"one byte more: what is held goes first", {fill, "abcd"}, {fill, "abcd"}},
      {"longer than the buffer: on its own",
       {"ab", std::string(kSize + 1, 'L'), "cd"},
       {"ab", std::string(kSize + 1, 'L'), "cd"}},
  };
  for (const auto& c : cases) {
    RecordingSink sink;
    FrameBuffer out(sink);
    for (const std::string& s : c.appends) out.append(s);
    out.flush();
    EXPECT_EQ(sink.writes, c.writes) << c.name;
  }
}

TEST(FrameBuffer, CopiesAndControlSequences) {
  RecordingSink sink;
  FrameBuffer out(sink);
  out.appendCopies("\xe2\x95\x90", 3);
  out.appendCopies("x", 0);
  out.appendCsi(1, 'C', true);
  out.appendCsi(1, 'b');
  out.appendCsi(125, 'X');
  out.flush();
  EXPECT_EQ(sink.writes,
            std::vector<std::string>{"\xe2\x95\x90\xe2\x95\x90\xe2\x95\x90\x1b[C\x1b[1b\x1b[125X"});
  EXPECT_EQ(csiLength(1, true), 3);
  EXPECT_EQ(csiLength(1), 4);
  EXPECT_EQ(csiLength(125), 6);
  EXPECT_EQ(csiLength(1000), 7);

  // Copies that do not fit behind what the buffer holds go out after it, every one whole.
  sink.writes.clear();
  const std::string fill(FrameBuffer::kSize - 4, 'f');
  out.append(fill);
  out.appendCopies("abc", 3);
  out.flush();
  EXPECT_EQ(sink.writes, (std::vector<std::string>{fill + "abc", "abcabc"}));
}

}  // namespace
