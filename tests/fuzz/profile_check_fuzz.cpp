// Arbitrary bytes as the profile that --check reports on. The check reads any file to the end
// and says clean or warnings; every line it prints is one line of printable UTF-8 text, with the
// glyph table the shell gives it and with the ASCII one, so no byte of the profile reaches the
// terminal as a control character (ESC, CSI, a line end and the like).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/model/cp437.h"
#include "fuzz_check.h"
#include "shell/profile_check.h"

namespace {

constexpr const char* kName = "FUZZ.PRO";

class MemorySource : public ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  FUZZ_HARNESS HostResult<std::size_t> read(char* buffer, std::size_t n) override {
    const std::size_t count = std::min(n, size_ - delivered_);
    if (count > 0) std::memcpy(buffer, data_ + delivered_, count);
    delivered_ += count;
    return {count, {}};
  }
  FUZZ_HARNESS HostError close() override { return {}; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t delivered_ = 0;
};

// The one file, from its start at every open.
class OneFile : public ProfileOpener {
 public:
  OneFile(const std::uint8_t* data, std::size_t size)
      : source_(data, size), data_(data), size_(size) {}
  FUZZ_HARNESS HostResult<ByteSource*> open(const char* name) override {
    FUZZ_CHECK(std::strcmp(name, kName) == 0, "opened %s", name);
    source_ = MemorySource(data_, size_);
    return {&source_, {}};
  }

 private:
  MemorySource source_;
  const std::uint8_t* data_;
  std::size_t size_;
};

// Programs alternately found and missing, so both kinds of finding are written.
class SomePrograms : public ProgramFiles {
 public:
  FUZZ_HARNESS std::int16_t launchError(const char* path) override {
    FUZZ_CHECK(std::strlen(path) <= 40, "program path of %zu characters", std::strlen(path));
    return (asked_++ % 2) == 0 ? 0 : 2;
  }

 private:
  int asked_ = 0;
};

// The code point of the UTF-8 character at s[i], moving i past it; -1 when malformed.
FUZZ_HARNESS long decodeUtf8(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0 || lead >= 0xF8) return -1;
  long c = lead & (0x3F >> more);
  for (; more > 0; --more) {
    if (i >= s.size()) return -1;
    const auto b = static_cast<unsigned char>(s[i++]);
    if ((b & 0xC0) != 0x80) return -1;
    c = (c << 6) | (b & 0x3F);
  }
  return c;
}

class Lines : public CheckOutput {
 public:
  FUZZ_HARNESS void line(std::string_view text) override {
    ++count;
    for (std::size_t i = 0; i < text.size();) {
      // Printable ASCII, the bulk of every line, needs no decoding.
      if (const auto b = static_cast<unsigned char>(text[i]); b >= 0x20 && b < 0x7F) {
        ++i;
        continue;
      }
      const long c = decodeUtf8(text, i);
      FUZZ_CHECK(c >= 0, "line %d is not UTF-8", count);
      FUZZ_CHECK(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F),
                 "line %d holds control character U+%04lX", count, c);
    }
  }
  int count = 0;
};

void check(const std::uint8_t* data, std::size_t size, const GlyphTable& glyphs) {
  static const CommandLine commandLine(kName);
  OneFile files(data, size);
  SomePrograms programs;
  Lines out;
  const int status = checkProfile(commandLine, files, programs, glyphs, out);
  FUZZ_CHECK(status == kCheckClean || status == kCheckWarnings, "status %d", status);
  FUZZ_CHECK(out.count > 0, "nothing written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const GlyphTable utf8 = GlyphTable::utf8();
  static const GlyphTable ascii = GlyphTable::ascii();
  check(data, size, utf8);
  check(data, size, ascii);
  return 0;
}
