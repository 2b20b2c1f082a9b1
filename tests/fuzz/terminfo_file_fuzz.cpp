// Arbitrary bytes through the compiled terminfo reader. Whatever the bytes, it answers only
// from them: every string it gives, with its terminating NUL, occurs in the input; a number is
// absent (-1) or not negative; reading the same bytes twice gives the same entry, and so does
// reading them written out in hexadecimal as infocmp -Q does. The capability table made from
// the entry expands every string it took with the parameters the renderer gives, and takes no
// string whose format would read a parameter as a string (%s, %l).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/term/terminfo/terminal_caps.h"
#include "console/term/terminfo/terminfo_file.h"
#include "fuzz_check.h"

namespace {

TerminfoFile file;
TerminfoFile again;
char dump[4 + 2 * TerminfoFile::kMaxSize];

// The bytes as a "hex:" dump (those past the largest entry left out).
FUZZ_HARNESS std::string_view hexDump(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  if (size > TerminfoFile::kMaxSize) size = TerminfoFile::kMaxSize;
  std::memcpy(dump, "hex:", 4);
  for (std::size_t i = 0; i < size; ++i) {
    dump[4 + 2 * i] = kDigits[data[i] >> 4];
    dump[5 + 2 * i] = kDigits[data[i] & 15];
  }
  return {dump, 4 + 2 * size};
}

FUZZ_HARNESS bool fromInput(const char* s, const std::uint8_t* data, std::size_t size) {
  return memmem(data, size, s, std::strlen(s) + 1) != nullptr;
}

FUZZ_HARNESS void checkString(const char* s, const char* other, const std::uint8_t* data,
                              std::size_t size, int index) {
  if (s == nullptr) {
    FUZZ_CHECK(other == nullptr, "string %d read differently", index);
    return;
  }
  FUZZ_CHECK(fromInput(s, data, size), "string %d is not from the input", index);
  FUZZ_CHECK(other != nullptr && std::strcmp(s, other) == 0, "string %d read differently", index);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const bool loaded = file.parse(data, size);
  FUZZ_CHECK(again.parseDump(hexDump(data, size)) == loaded, "the dump read differently");
  if (!loaded) return 0;
  // Past the standard counts too, to see that out-of-range indices are refused.
  for (int i = -1; i < 520; ++i) {
    checkString(file.string(i), again.string(i), data, size, i);
    const int n = file.number(i);
    FUZZ_CHECK(n >= -1 && n == again.number(i), "number %d is %d", i, n);
    FUZZ_CHECK(file.flag(i) == again.flag(i), "flag %d read differently", i);
  }
  for (const char* name : {"XM", "BD", "Ms", "Tc", "kxIN", "", "X"})
    checkString(file.extendedString(name), again.extendedString(name), data, size, -2);
  const std::string_view names = file.names();
  FUZZ_CHECK(names.size() < size, "names of %zu bytes from %zu", names.size(), size);

  const TerminalCaps caps = TerminalCaps::fromFile(file);
  for (int i = 0; i < kCapCount; ++i) {
    const auto cap = static_cast<Cap>(i);
    FUZZ_CHECK(takesNumbersOnly(caps.get(cap)), "%s takes a string", capName(cap));
    for (const long p : {0L, 1L, 79L, 255L}) caps.expand(cap, p, p + 24);
  }
  caps.cursorTo(24, 79);
  for (int n = 0; n < 16; ++n) caps.foreground(n);
  return 0;
}
