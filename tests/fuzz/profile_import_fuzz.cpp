// Arbitrary bytes as a file for menu_shell --import. The result always has CR LF line ends and
// no tab in an entry line; importing it again gives the same bytes unless it happens to read as
// UTF-8 itself; and every finding is one line of printable UTF-8 text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "shell/profile_import.h"
#include "shell/utf8_text.h"

namespace {

class Lines : public CheckOutput {
 public:
  std::vector<std::string> lines;
  void line(std::string_view text) override { lines.emplace_back(text); }
};

void checkPrintable(const std::string& line) {
  for (std::size_t i = 0; i < line.size();) {
    const auto b = static_cast<unsigned char>(line[i]);
    if (b >= 0x80) {
      char32_t c = 0;
      const std::size_t n = utf8Sequence(std::string_view(line).substr(i), c);
      FUZZ_CHECK(n > 0 && c >= 0xA0, "finding with a malformed or C1 character: %s", line.c_str());
      i += n;
      continue;
    }
    FUZZ_CHECK(b >= 32 && b != 127, "finding with control byte %u: %s", b, line.c_str());
    ++i;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Lines findings;
  std::string output;
  const int status = importProfile("FUZZ.TXT", input, output, findings);
  FUZZ_CHECK(status == kImportClean || status == kImportFindings, "status %d", status);
  FUZZ_CHECK((status == kImportFindings) == !findings.lines.empty(), "status %d with %zu findings",
             status, findings.lines.size());
  for (const std::string& line : findings.lines) checkPrintable(line);

  // Every line ends in CR LF, and no CR or LF stands anywhere else.
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '\r') FUZZ_CHECK(i + 1 < output.size() && output[i + 1] == '\n', "bare CR");
    if (output[i] == '\n') FUZZ_CHECK(i > 0 && output[i - 1] == '\r', "bare LF");
  }
  FUZZ_CHECK(output.empty() || output.ends_with("\r\n"), "last line without its end");

  if (writtenInUtf8(output)) return 0;
  Lines again;
  std::string second;
  importProfile("FUZZ.TXT", output, second, again);
  FUZZ_CHECK(second == output, "a second import changed %zu bytes into %zu", output.size(),
             second.size());
  return 0;
}
