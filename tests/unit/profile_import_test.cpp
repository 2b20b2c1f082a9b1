// The import of Unix-written profiles: line ends, encodings, tab-separated entries, what does
// not fit, and that a second import changes nothing.
#include "shell/profile_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/profile_choice.h"

namespace {

class Lines : public CheckOutput {
 public:
  std::vector<std::string> lines;
  void line(std::string_view text) override { lines.emplace_back(text); }
};

struct Case {
  const char* what;
  std::string input;
  std::string expected;
  std::vector<std::string> findings;
};

TEST(ProfileImport, WritesTheProfileTheShellReads) {
  const std::string pad20 = "Shell               ";
  const Case cases[] = {
      {"LF line ends", "* a\nMENU T\n", "* a\r\nMENU T\r\n", {}},
      {"CR LF and lone CR", "* a\r\n* b\rMENU T", "* a\r\n* b\r\nMENU T\r\n", {}},
      {"byte-order mark dropped", "\xEF\xBB\xBFMENU T\n", "MENU T\r\n", {}},
      {"UTF-8 to code page 437", "MENU Caf\xC3\xA9 \xE2\x95\x94\n", "MENU Caf\x82 \xC9\r\n", {}},
      {"code page 437 kept", "MENU Caf\x82\r\n", "MENU Caf\x82\r\n", {}},
      {"invalid UTF-8 is code page 437", "MENU \xC3\xA9\x82\n", "MENU \xC3\xA9\x82\r\n", {}},
      {"nothing after a Ctrl-Z", "MENU T\r\n\x1Ajunk\n", "MENU T\r\n", {}},
      {"tabs in SET lines", "SET\tBACK COLOR 1\n* a\tb\n", "SET BACK COLOR 1\r\n* a\tb\r\n", {}},
      {"PAUSE passes", "SET PAUSE ON\nSET\tPAUSE OFF\n", "SET PAUSE ON\r\nSET PAUSE OFF\r\n", {}},
      {"tab entry, program only",
       "MENU T\nShell\t/bin/sh\n",
       "MENU T\r\n" + pad20 + "/bin/sh\r\n",
       {}},
      {"runs of tabs and parameters",
       "MENU T\nShell\t\t/bin/sh\t-c\tdate\n",
       "MENU T\r\n" + pad20 + "/bin/sh" + std::string(33, ' ') + "-c date\r\n",
       {}},
      {"fixed-column entry kept",
       "MENU T\n" + pad20 + "/bin/sh\n",
       "MENU T\r\n" + pad20 + "/bin/sh\r\n",
       {}},
      {"character not in code page 437",
       "MENU \xE2\x82\xAC\n",
       "MENU ?\r\n",
       {"f:1: character U+20AC \"\xE2\x82\xAC\" is not in code page 437: written as ?"}},
      {"a C1 control is named, not written",
       "MENU \xC2\x9B\n",
       "MENU ?\r\n",
       {"f:1: character U+009B is not in code page 437: written as ?"}},
      {"program too long",
       "MENU T\nX\t/" + std::string(44, 'p') + "\n",
       "MENU T\r\nX                   /" + std::string(39, 'p') + "\r\n",
       {"f:2: the program is 45 characters long, 5 more than its 40 columns"}},
      {"fixed-column line beyond column 80",
       "MENU T\n" + std::string(85, 'x') + "\n",
       "MENU T\r\n" + std::string(85, 'x') + "\r\n",
       {"f:2: the entry line is 85 characters long: the shell reads columns 1 to 80 only"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines findings;
    std::string output;
    const int status = importProfile("f", c.input, output, findings);
    EXPECT_EQ(output, c.expected);
    ASSERT_EQ(findings.lines.size(), c.findings.size()) << ::testing::PrintToString(findings.lines);
    for (std::size_t i = 0; i < c.findings.size(); ++i)
      EXPECT_TRUE(findings.lines[i].starts_with(c.findings[i])) << findings.lines[i];
    EXPECT_EQ(status, c.findings.empty() ? kImportClean : kImportFindings);
    // The result imported again is the same bytes; only a line past column 80 is told again.
    Lines again;
    std::string second;
    importProfile("f", output, second, again);
    EXPECT_EQ(again.lines.size(), output.find(std::string(85, 'x')) == std::string::npos ? 0u : 1u);
    EXPECT_EQ(second, output);
  }
}

TEST(ProfileImport, EntriesEndAfterTheThirtieth) {
  std::string input = "MENU T\n";
  for (int i = 0; i < 31; ++i) input += "E\tx\n";
  Lines findings;
  std::string output;
  importProfile("f", input, output, findings);
  // Line 32 is never read by the shell, so it is left as it is.
  EXPECT_TRUE(output.ends_with("E                   x\r\nE\tx\r\n"));
}

}  // namespace
