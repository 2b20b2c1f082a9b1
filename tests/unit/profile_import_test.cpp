// The import of Unix-written profiles: line ends, encodings, tab-separated entries, what does
// not fit, and that a second import changes nothing.
#include "shell/profile_import.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the findings in the order they are told. Each view is copied into a string of its own,
// because the text behind it need not outlive the call.
class Lines : public CheckOutput {
 public:
  std::vector<std::string> lines;
  void line(std::string_view text) override { lines.emplace_back(text); }
};

struct Case {
  const char* what;
  std::string input;
  std::string expected;
  // The beginnings of the expected lines, in order. The number of lines must match exactly, but a
  // line may go on after the text given here.
  std::vector<std::string> findings;
};

TEST(ProfileImport, WritesTheProfileTheShellReads) {
  // An entry has 20 columns for the name, 40 for the program and 20 for the parameters. "Shell"
  // and 15 blanks fill the first; "/bin/sh" is 7 bytes, so 33 blanks follow it before the
  // parameters.
  const std::string pad20 = "Shell               ";
  // Lengths are counted in bytes for the program and the parameters. In the last row 19 letters
  // and a two-byte character make 21 bytes; a cut at 20 would split that character, so 19 bytes
  // are left. In the name the character becomes a single byte first, so the blanks after it still
  // end at column 20.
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
       {"f:1: warning: character U+20AC \"\xE2\x82\xAC\" is not in code page 437: written as ?"}},
      {"a C1 control is named, not written",
       "MENU \xC2\x9B\n",
       "MENU ?\r\n",
       {"f:1: warning: character U+009B is not in code page 437: written as ?"}},
      {"program too long",
       "MENU T\nX\t/" + std::string(44, 'p') + "\n",
       "MENU T\r\nX                   /" + std::string(39, 'p') + "\r\n",
       {"f:2: warning: the program is 45 bytes long, 5 more than its 40 columns"}},
      // The check of the result tells of the columns past 80.
      {"fixed-column line beyond column 80",
       "MENU T\n" + std::string(85, 'x') + "\n",
       "MENU T\r\n" + std::string(85, 'x') + "\r\n",
       {}},
      // The program and the parameters go to the system: their bytes stay as written.
      {"UTF-8 parameters and program kept",
       "MENU Caf\xC3\xA9\nTouch\t/opt/\xC3\xA9t\xC3\xA9/touch\tcr\xC3\xA8me2.txt \xE2\x82\xAC\n",
       "MENU Caf\x82\r\nTouch               /opt/\xC3\xA9t\xC3\xA9/touch" + std::string(24, ' ') +
           "cr\xC3\xA8me2.txt \xE2\x82\xAC\r\n",
       {}},
      {"fixed columns: the name by characters, the rest by bytes",
       "MENU T\nCr\xC3\xA8me" + std::string(15, ' ') + "/bin/touch" + std::string(30, ' ') +
           "cr\xC3\xA8me\n",
       "MENU T\r\nCr\x8Ame" + std::string(15, ' ') + "/bin/touch" + std::string(30, ' ') +
           "cr\xC3\xA8me\r\n",
       {}},
      {"parameters too long",
       "MENU T\nX\t/bin/ls\t" + std::string(21, 'p') + "\n",
       "MENU T\r\nX                   /bin/ls" + std::string(33, ' ') + std::string(20, 'p') +
           "\r\n",
       {"f:2: warning: the parameters are 21 bytes long, 1 more than their 20 columns: cut to"}},
      // A UTF-8 character is never cut in half.
      {"UTF-8 parameters cut at a whole character",
       "MENU \xC3\xA9\nX\t/bin/ls\t" + std::string(19, 'p') + "\xC3\xA8\n",
       "MENU \x82\r\nX                   /bin/ls" + std::string(33, ' ') + std::string(19, 'p') +
           "\r\n",
       {"f:2: warning: the parameters are 21 bytes long, 1 more than their 20 columns: cut to \"" +
        std::string(19, 'p') + "\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Lines findings;
    std::string output;
    const int status = importProfile("f", c.input, output, findings);
    EXPECT_EQ(output, c.expected);
    // An assertion that ends the test, since the loop below indexes the findings told by the
    // position of the expected ones.
    ASSERT_EQ(findings.lines.size(), c.findings.size()) << ::testing::PrintToString(findings.lines);
    for (std::size_t i = 0; i < c.findings.size(); ++i)
      EXPECT_TRUE(findings.lines[i].starts_with(c.findings[i])) << findings.lines[i];
    // One finding is enough to change the status, even though the profile is written all the same.
    EXPECT_EQ(status, c.findings.empty() ? kImportClean : kImportFindings);
    // The result imported again is the same bytes, with nothing to tell.
    Lines again;
    // A converted title must not be converted again: "Caf\xC3\xA9" becomes "Caf\x82", which is not
    // valid UTF-8, so the second import takes the text for code page 437 and keeps it. The UTF-8
    // parameters in the same output then stay as bytes too.
    std::string second;
    importProfile("f", output, second, again);
    EXPECT_EQ(again.lines, std::vector<std::string>{});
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

// The import tells what the check would find in its result, once, with the check's words; the
// check's notes stay unsaid.
TEST(ProfileImport, ToldWhatTheCheckFindsInTheResult) {
  class Programs : public ProgramFiles {
   public:
    // 0 means the program can be started. 2 is the number that comes back in the finding as "Dos
    // error #2", with "no such file" as its words.
    std::int16_t launchError(const char* path) override {
      return std::string_view(path) == "/bin/ok" ? 0 : 2;
    }
    // An empty string means the name is not on PATH. Only "top" is found, so only its finding goes
    // on to give the full path.
    std::string onPath(const char* name) override {
      return std::string_view(name) == "top" ? "/usr/bin/top" : "";
    }
  };
  // In the last row 20 + 40 + 25 = 85 characters: the name and the program fill 60 columns, 20 of
  // the x's are the parameters, and 5 lie beyond column 80.
  const struct {
    const char* what;
    std::string input;
    std::vector<std::string> findings;
  } cases[] = {
      {"clean", "MENU T\nShell\t/bin/ok\n", {}},
      {"UTF-8 parameters are right", "MENU T\nTouch\t/bin/ok\tcr\xC3\xA8me2.txt\n", {}},
      {"a title of words and a bare program name",
       "MENU Main Menu\nTop\ttop\n",
       {"f:1: warning: the title is one word: \"Menu\" and what follows it are not shown",
        "f:2: warning: program \"top\": no such file; F1 on page 1 reports Dos error #2; the menu "
        "does not search PATH, where it is \"/usr/bin/top\": write that path in the program's "
        "columns"}},
      {"columns past 80, told by the check alone",
       "MENU T\n" + std::string(20, 'n') + std::string(40, 'p') + std::string(25, 'x') + "\n",
       {"f:2: warning: 5 characters beyond column 80 not read",
        "f:2: warning: program \"" + std::string(40, 'p') + "\": no such file"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Two collectors keep what the import tells apart from what the check of its output tells; a
    // finding told by both would be told twice.
    Lines imported, checked;
    std::string output;
    // The import itself is clean in each row, even where findings are expected: those must all
    // come from checkImported, which reads the bytes just written.
    EXPECT_EQ(importProfile("f", c.input, output, imported), kImportClean);
    Programs programs;
    const int status = checkImported("f", output, programs, checked);
    ASSERT_EQ(checked.lines.size(), c.findings.size()) << ::testing::PrintToString(checked.lines);
    for (std::size_t i = 0; i < c.findings.size(); ++i)
      EXPECT_TRUE(checked.lines[i].starts_with(c.findings[i])) << checked.lines[i];
    EXPECT_EQ(status, c.findings.empty() ? kImportClean : kImportFindings);
  }
}

}  // namespace
