// The built-in key table as a whole: printed row by row and compared with the file that shows
// it, so any change to a sequence or a code shows as a diff; and every row decodes to its code.
#include "console/term/input/key_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "console/term/input/key_decoder.h"

namespace {

// ESC as the three letters, the other bytes (all printable) as they are, then the scan code.
std::string dump(std::span<const KeySequence> rows) {
  std::string out;
  for (const KeySequence& row : rows) {
    const std::string bytes = "ESC" + std::string(row.bytes.substr(1));
    char line[64];
    std::snprintf(line, sizeof line, "%-12s %3d\n", bytes.c_str(), row.scanCode);
    out += line;
  }
  return out;
}

TEST(KeyTable, MatchesTheGoldenDump) {
  std::ifstream in(std::string(MENU_SOURCE_DIR) + "/tests/fixtures/key_table.txt");
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(dump(builtinKeySequences()), expected.str());
}

TEST(KeyTable, EveryRowDecodesToItsCodeAtOnce) {
  for (const KeySequence& row : builtinKeySequences()) {
    KeyDecoder d(40);
    d.feed(reinterpret_cast<const unsigned char*>(row.bytes.data()), row.bytes.size(), 0);
    // A row that is the start of a longer one waits for the delay.
    const long at = d.hasKey(0) ? 0 : 40;
    EXPECT_EQ(d.next(at), 0) << dump({&row, 1});
    EXPECT_EQ(d.next(at), row.scanCode) << dump({&row, 1});
    EXPECT_EQ(d.next(at), -1) << dump({&row, 1});
  }
}

TEST(KeyTable, PrefixLookup) {
  static constexpr KeySequence kRows[] = {{"\x1b[1", 1}, {"\x1b[1;2", 2}, {"\x1b[2", 3}};
  const auto bytesOf = [](const KeySequence& row) { return row.bytes; };
  const struct {
    std::string_view pending;
    int row;
    std::size_t length;
    bool extendable;
  } cases[] = {
      {"\x1b", -1, 0, true},    {"\x1b[", -1, 0, true},    {"\x1b[1", 0, 3, true},
      {"\x1b[1;", 0, 3, true},  {"\x1b[1;2", 1, 5, false}, {"\x1b[1;23", 1, 5, false},
      {"\x1b[2", 2, 3, false},  {"\x1b[3", -1, 0, false},  {"\x1b[0", -1, 0, false},
      {"\x1b[1x", 0, 3, false},
  };
  for (const auto& c : cases) {
    const PrefixMatch m = matchPrefix(std::span<const KeySequence>(kRows), c.pending, bytesOf);
    EXPECT_EQ(m.row, c.row) << c.pending.substr(1);
    EXPECT_EQ(m.length, c.length) << c.pending.substr(1);
    EXPECT_EQ(m.extendable, c.extendable) << c.pending.substr(1);
  }
}

}  // namespace
