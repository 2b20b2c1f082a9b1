// Arbitrary bytes after ESC [ < or ESC [ M through the mouse report parser. It always answers
// from the bytes it is given alone: a report or a drop takes at least the three starting bytes
// and no more than it was given, and takes the same when more bytes follow; every shorter start
// of it waits for more; a report's position lies in range and a press, release or drag names a
// button 1 to 3 (or 0 for an X10 release).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/term/input/mouse_report.h"
#include "fuzz_check.h"

namespace {

void check(std::string_view bytes) {
  const MouseReport r = parseMouseReport(bytes);
  FUZZ_CHECK(r.status != MouseParse::kNotMouse, "a report start is not taken for one");
  if (r.status == MouseParse::kNeedMore) return;
  FUZZ_CHECK(r.length >= 3 && r.length <= bytes.size(), "length %zu of %zu", r.length,
             bytes.size());
  for (std::size_t n = 3; n < r.length; ++n)
    FUZZ_CHECK(parseMouseReport(bytes.substr(0, n)).status == MouseParse::kNeedMore,
               "decided after %zu of %zu bytes", n, r.length);
  const MouseReport more = parseMouseReport(std::string(bytes) + "\x1b[<0;1;1M");
  FUZZ_CHECK(more.status == r.status && more.length == r.length,
             "the bytes after a report change it");
  if (r.status != MouseParse::kReport) return;
  const MouseClick& c = r.click;
  FUZZ_CHECK(c.column >= 1 && c.column <= kMaxMouseCoordinate, "column %d", c.column);
  FUZZ_CHECK(c.row >= 1 && c.row <= kMaxMouseCoordinate, "row %d", c.row);
  if (c.kind == MouseKind::kPress || c.kind == MouseKind::kDrag)
    FUZZ_CHECK(c.button >= 1 && c.button <= 3, "button %d", c.button);
  if (c.kind == MouseKind::kRelease) FUZZ_CHECK(c.button <= 3, "button %d", c.button);
}

}  // namespace

// The first byte picks the form; the rest follows its start.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes = (data[0] & 1) ? "\x1b[M" : "\x1b[<";
  bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
  check(bytes);
  return 0;
}
