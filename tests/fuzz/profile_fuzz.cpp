// Arbitrary bytes as the menu profile. Whatever the file holds, the reader reads it to the end,
// closes it, and leaves a record whose shown flags, rows, page and texts are in their ranges, with
// the entry table in one of the shapes the fixed columns allow. The same bytes handed over a few
// at a time give the same record as when handed over at once, and the bytes after a Ctrl-Z
// change nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz_check.h"
#include "shell/profile.h"
#include "shell/profile_reader.h"

namespace {

constexpr const char* kName = "FUZZ.PRO";

// The input as a file, handed out at most chunk bytes per read.
class MemorySource : public ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size, std::size_t chunk)
      : data_(data), size_(size), chunk_(chunk) {}

  FUZZ_HARNESS HostResult<std::size_t> read(char* buffer, std::size_t n) override {
    FUZZ_CHECK(closes == 0, "read after close");
    const std::size_t count = std::min(std::min(n, chunk_), size_ - delivered_);
    if (count > 0) std::memcpy(buffer, data_ + delivered_, count);
    delivered_ += count;
    return {count, {}};
  }
  FUZZ_HARNESS HostError close() override {
    ++closes;
    return {};
  }

  int closes = 0;

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t chunk_;
  std::size_t delivered_ = 0;
};

class OneFile : public ProfileOpener {
 public:
  explicit OneFile(MemorySource& source) : source_(source) {}
  FUZZ_HARNESS HostResult<ByteSource*> open(const char* name) override {
    FUZZ_CHECK(std::strcmp(name, kName) == 0, "opened %s", name);
    ++opens;
    return {&source_, {}};
  }
  int opens = 0;

 private:
  MemorySource& source_;
};

FUZZ_HARNESS bool holds(std::string_view text, char c) {
  return text.find(c) != std::string_view::npos;
}

FUZZ_HARNESS bool isRow(int row) {
  return (row >= 1 && row <= 4) || (row >= 16 && row <= 19);
}

FUZZ_HARNESS bool isFlag(int flag) {
  return flag == 0 || flag == 1;
}

FUZZ_HARNESS bool isFiller(const MenuEntry& e) {
  return e.name == "  " && e.program == "  " && e.parameters == "  ";
}

// A text the reader took from the file never holds the line end or the end-of-file mark.
FUZZ_HARNESS void checkTaken(std::string_view text, const char* what, int index) {
  FUZZ_CHECK(!holds(text, '\r') && !holds(text, '\x1a'), "%s %d holds CR or Ctrl-Z", what, index);
}

FUZZ_HARNESS void checkInvariants(const MenuProfile& p) {
  FUZZ_CHECK(p.pageBase == 0, "pageBase %d", p.pageBase);
  for (int i = 0; i < kFrameCount; ++i)
    FUZZ_CHECK(isFlag(p.barShown[static_cast<std::size_t>(i)]), "barShown %d", i + 1);
  FUZZ_CHECK(
      isFlag(p.timeShown) && isFlag(p.dateShown) && isFlag(p.keysShown) && isFlag(p.titleShown),
      "shown flags %d %d %d %d", p.timeShown, p.dateShown, p.keysShown, p.titleShown);
  FUZZ_CHECK(isRow(p.timeRow) && isRow(p.dateRow) && isRow(p.titleRow) && isRow(p.keysRow),
             "rows %d %d %d %d", p.timeRow, p.dateRow, p.titleRow, p.keysRow);

  // The title is word 2 of a directive line of at most 80 characters: one word, or the filler.
  const std::string_view title = p.title;
  FUZZ_CHECK(title.size() <= 80, "title of %zu characters", title.size());
  FUZZ_CHECK(title == " " || !holds(title, ' '), "title holds a blank");
  checkTaken(title, "title", 0);

  // The entries: read ones first (each field full before the next one holds anything), then the
  // two-blank filler up to entry 30; or, without a MENU line, all empty.
  bool filling = false;
  for (int i = 1; i <= kEntryCount; ++i) {
    const MenuEntry& e = p.entry(i);
    FUZZ_CHECK(e.name.size() <= 20 && e.program.size() <= 40 && e.parameters.size() <= 20,
               "entry %d too long", i);
    if (isFiller(e)) {
      FUZZ_CHECK(i > 1, "entry 1 is filler");
      filling = true;
      continue;
    }
    FUZZ_CHECK(!filling, "entry %d read after the filler began", i);
    checkTaken(e.name, "name", i);
    checkTaken(e.program, "program", i);
    checkTaken(e.parameters, "parameters", i);
    FUZZ_CHECK(e.program.empty() || e.name.size() == 20, "entry %d: program after a short name", i);
    FUZZ_CHECK(e.parameters.empty() || e.program.size() == 40,
               "entry %d: parameters after a short program", i);
  }
}

FUZZ_HARNESS bool sameRecord(const MenuProfile& a, const MenuProfile& b) {
  if (static_cast<const MenuSettings&>(a) != b || a.title.view() != b.title.view()) return false;
  for (int i = 1; i <= kEntryCount; ++i) {
    const MenuEntry& x = a.entry(i);
    const MenuEntry& y = b.entry(i);
    if (x.name.view() != y.name.view() || x.program.view() != y.program.view() ||
        x.parameters.view() != y.parameters.view())
      return false;
  }
  return true;
}

void read(const std::uint8_t* data, std::size_t size, std::size_t chunk, MenuProfile& profile) {
  static const CommandLine commandLine(kName);
  MemorySource source(data, size, chunk);
  OneFile files(source);
  const ProfileOutcome outcome = readProfile(profile, commandLine, files);
  FUZZ_CHECK(outcome.status == ProfileOutcome::Status::read, "status %d",
             static_cast<int>(outcome.status));
  FUZZ_CHECK(outcome.name == kName, "name");
  FUZZ_CHECK(files.opens == 1 && source.closes == 1, "opened %d, closed %d times", files.opens,
             source.closes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static MenuProfile whole;
  static MenuProfile piecewise;
  static MenuProfile cut;
  whole = MenuProfile{};
  piecewise = MenuProfile{};

  read(data, size, size == 0 ? 1 : size, whole);
  checkInvariants(whole);

  // A read size from 1 to 13 bytes, so lines, CR LF pairs and Ctrl-Z fall across reads.
  read(data, size, 1 + size % 13, piecewise);
  FUZZ_CHECK(sameRecord(whole, piecewise), "read %zu bytes at a time gives another record",
             1 + size % 13);

  // Nothing after the first Ctrl-Z is read: the file cut off there gives the same record.
  if (const void* z = std::memchr(data, 0x1a, size); z != nullptr) {
    cut = MenuProfile{};
    read(data, static_cast<std::size_t>(static_cast<const std::uint8_t*>(z) - data), 64, cut);
    FUZZ_CHECK(sameRecord(whole, cut), "the bytes after a Ctrl-Z changed the record");
  }
  return 0;
}
