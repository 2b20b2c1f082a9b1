// The profile check and the reader's observer: what the reader reports for each kind of line,
// that reporting changes nothing of the reading, and the findings the check writes from it.
#include "shell/profile_check.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "shell/profile_reader.h"
#include "support/memory_files.h"

namespace {

// Programs by path; any other path is missing from an existing directory.
class FakePrograms : public ProgramFiles {
 public:
  // The result launchError gives for a path: 0 for a program that can run, otherwise the number
  // the findings quote as the Dos error. A path not listed gives 2, so tests can name a missing
  // program without adding it here.
  std::map<std::string, std::int16_t> errors{{"/bin/ok", 0}, {"/no/dir/x", 3}, {"/etc/plain", 5}};
  // What a search of PATH finds for a name. "bin/top" is listed although it has a directory: if
  // the check searched for such a name, the hint would appear and ShellHabitsInEntries would fail.
  std::map<std::string, std::string> path{{"top", "/usr/bin/top"}, {"bin/top", "/x/bin/top"}};
  std::int16_t launchError(const char* path) override {
    auto it = errors.find(path);
    return it == errors.end() ? 2 : it->second;
  }
  // An empty string means that the name was not found.
  std::string onPath(const char* name) override {
    auto it = path.find(name);
    return it == path.end() ? std::string() : it->second;
  }
};

// Keeps the findings in the order written. Each is copied out of its view, so it stays valid after
// the check has returned.
class Lines : public CheckOutput {
 public:
  std::vector<std::string> lines;
  void line(std::string_view text) override { lines.emplace_back(text); }
};

// The result of one run of the check: its exit status and its lines. The status starts at -1, and
// check() overwrites it.
struct Checked {
  int status = -1;
  std::vector<std::string> lines;

  // The findings of one line, without the "p.pro:N: " in front.
  std::vector<std::string> of(int line) const {
    const std::string prefix = "p.pro:" + std::to_string(line) + ": ";
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.starts_with(prefix)) out.push_back(l.substr(prefix.size()));
    return out;
  }
  int warnings() const {
    int n = 0;
    // The comparison's true counts as 1. The colons on both sides matter: the closing summary may
    // end in "1 warning", which is a count and not a warning itself.
    for (const std::string& l : lines) n += l.find(": warning: ") != std::string::npos;
    return n;
  }
};

// Runs checkProfile on the content as a file named p.pro, the name that Checked::of expects in
// front of each finding. Every call has its own files, programs and output, so cases cannot affect
// one another.
Checked check(const std::string& content) {
  MemoryFiles files;
  files.add("p.pro", content);
  FakePrograms programs;
  Lines out;
  Checked c;
  c.status = checkProfile(CommandLine("p.pro"), files, programs, GlyphTable::utf8(), out);
  c.lines = out.lines;
  return c;
}

// Each finding starts with its expected text.
void expectFindings(const std::vector<std::string>& actual,
                    const std::vector<std::string>& expected) {
  // The assertion leaves this function alone when the counts differ, before the loop could index
  // past the shorter list; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(actual[i].starts_with(expected[i]))
        << "finding " << i << ": " << actual[i] << "\n expected: " << expected[i];
}

// Writes every call of the observer as one line of text.
class Recorder : public ProfileObserver {
 public:
  std::vector<std::string> events;

  // The text is what was read of the line, and beyond the number of characters past column 80.
  void directiveLine(std::uint32_t line, std::string_view text, std::size_t beyond) override {
    events.push_back("line " + std::to_string(line) + " [" + std::string(text) + "] +" +
                     std::to_string(beyond));
  }
  // The word is recorded as the reader saw it, together with the value it took. A word that is no
  // number is marked invalid and, in the cases below, counts as 0.
  void numberRead(std::string_view word, bool valid, std::int16_t value) override {
    events.push_back("number [" + std::string(word) + "] " + (valid ? "valid " : "invalid ") +
                     std::to_string(value));
  }
  void settingChanged(std::string_view item, Setting setting, int value) override {
    // The enum's value is the index, so these names must stay in the order of Setting; a new
    // setting needs a name here.
    static const char* const kNames[] = {"shown", "row", "colour"};
    events.push_back(std::string(item) + " " + kNames[static_cast<int>(setting)] + " " +
                     std::to_string(value));
  }
  // Called in place of a row change when the code names no row: code 9 leaves KEYS on row 18.
  void rowKept(std::string_view item, std::int16_t code, std::uint8_t row) override {
    events.push_back(std::string(item) + " keeps row " + std::to_string(row) + " for code " +
                     std::to_string(code));
  }
  void lineUnapplied(Unapplied why) override {
    // Indexed by the enum's value, so the order must follow Unapplied.
    static const char* const kNames[] = {"not a directive", "unknown action", "unknown item",
                                         "not for the action"};
    events.push_back(std::string("unapplied: ") + kNames[static_cast<int>(why)]);
  }
  void menuLine(std::uint32_t line) override {
    events.push_back("menu line " + std::to_string(line));
  }
  // Records the three fields with their trailing blanks, divided by bars. An entry from a short
  // line has empty fields, as in [Games||].
  void entryRead(std::uint32_t line, int index, const MenuEntry& e, std::size_t beyond) override {
    events.push_back("entry " + std::to_string(index) + " from line " + std::to_string(line) +
                     " [" + std::string(e.name.view()) + "|" + std::string(e.program.view()) + "|" +
                     std::string(e.parameters.view()) + "] +" + std::to_string(beyond));
  }
  void blockEnded(int last, std::uint32_t nextLine) override {
    events.push_back("block ended after " + std::to_string(last) + ", next line " +
                     std::to_string(nextLine));
  }
  void titleSet(std::string_view title) override {
    events.push_back("title [" + std::string(title) + "]");
  }
};

// Reads the content and returns the observer's calls in order. An empty command line makes the
// reader open MENU.PRO, hence the file's name here.
std::vector<std::string> eventsOf(const std::string& content) {
  MemoryFiles files;
  files.add("MENU.PRO", content);
  MenuProfile profile;
  Recorder recorder;
  readProfile(profile, CommandLine(), files, &recorder);
  return recorder.events;
}

// Each profile is a single line without a menu, so the events are the line itself, what it did,
// and last the title, which then comes from word 2 of that line.
TEST(ProfileObserver, HearsWhatEachSetLineDoes) {
  struct Case {
    std::string line;
    std::vector<std::string> events;  // between the line and the title
  };
  // Row codes 5 to 8 are rows 16 to 19, so 6 gives 17. Colours keep their low byte: 300 - 256 =
  // 44. BLINK is added and not merely set as a bit: $FFFF gives 255, and 255 + 128 = 383, less
  // 256, is 127. A missing number is read as a blank word. The COLOR number is reported before the
  // item is looked up, so bar1 gives a number and then an unknown item.
  const Case cases[] = {
      {"SET TIME ON 6", {"TIME shown 1", "number [6] valid 6", "TIME row 17"}},
      {"SET KEYS ON 9", {"KEYS shown 1", "number [9] valid 9", "KEYS keeps row 18 for code 9"}},
      {"SET TIME ON", {"TIME shown 1", "number [ ] invalid 0", "TIME keeps row 1 for code 0"}},
      {"SET DATE ON x", {"DATE shown 1", "number [x] invalid 0", "DATE keeps row 1 for code 0"}},
      {"SET BAR1 ON 2", {"BAR1 shown 1"}},
      {"SET TITLE OFF 3", {"TITLE shown 0"}},
      {"SET NAMES COLOR", {"number [ ] invalid 0", "NAMES colour 0"}},
      {"SET TITLE COLOR 15 BLINK", {"number [15] valid 15", "TITLE colour 143"}},
      {"SET KEYS COLOR 300", {"number [300] valid 300", "KEYS colour 44"}},
      {"SET BAR2 COLOR $FFFF BLINK", {"number [$FFFF] valid -1", "BAR2 colour 127"}},
      {"SET BACK OFF", {"unapplied: not for the action"}},
      {"SET PFKEY ON 2", {"unapplied: not for the action"}},
      {"SET BAR5 OFF", {"unapplied: unknown item"}},
      {"SET bar1 COLOR 3", {"number [3] valid 3", "unapplied: unknown item"}},
      {"SET BAR1 BLUE", {"unapplied: unknown action"}},
      {"set BAR3 OFF", {"unapplied: not a directive"}},
      {"* a comment", {"unapplied: not a directive"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> expected = {"line 1 [" + c.line + "] +0"};
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    // Word 2 is taken with the reader's own splitLine, so the table need not repeat it: for "SET
    // TIME ON 6" the title is TIME.
    expected.push_back("title [" + std::string(splitLine(c.line).word(2).view()) + "]");
    EXPECT_EQ(eventsOf(c.line + "\r\n"), expected);
  }
}

TEST(ProfileObserver, HearsTheMenuBlockAndWhatIsSkipped) {
  // 12 characters, 70 blanks and 3 more make 85, so five lie beyond column 80: two of the blanks
  // and the xyz.
  const std::string longLine = "SET BAR1 OFF" + std::string(70, ' ') + "xyz";
  EXPECT_EQ(eventsOf(crlf({longLine, "MENU Main Menu",
                           pad("Editor", 20) + pad("/bin/vi", 40) + pad("notes", 20) + "extra",
                           "Games"})),
            (std::vector<std::string>{
                "line 1 [" + longLine.substr(0, 80) + "] +5",
                "BAR1 shown 0",
                "line 2 [MENU Main Menu] +0",
                "menu line 2",
                "entry 1 from line 3 [" + pad("Editor", 20) + "|" + pad("/bin/vi", 40) + "|" +
                    pad("notes", 20) + "] +5",
                "entry 2 from line 4 [Games||] +0",
                "block ended after 2, next line 5",
                "title [Main]",
            }));

  std::vector<std::string> lines = {"MENU Long"};
  for (int i = 1; i <= 32; ++i) lines.push_back("entry " + std::to_string(i));
  const std::vector<std::string> events = eventsOf(crlf(lines));
  // Guards the indexing from the end below. The title is the last event, so the block's end is
  // second to last and the thirtieth entry third.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[events.size() - 3], "entry 30 from line 31 [entry 30||] +0");
  EXPECT_EQ(events[events.size() - 2], "block ended after 30, next line 32");
}

// The title and entries a read leaves in the record, as text.
std::string textOf(const MenuProfile& p) {
  // The brackets and bars keep the fields apart, so text that moved from one field to the next
  // would show as a difference.
  std::string s;
  s += "[" + std::string(p.title.view()) + "]";
  for (const MenuEntry& e : p.entries)
    s += "[" + std::string(e.name.view()) + "|" + std::string(e.program.view()) + "|" +
         std::string(e.parameters.view()) + "]";
  return s;
}

// Reads each profile twice, once without an observer and once with the recorder, and compares
// everything the two reads leave behind.
TEST(ProfileObserver, LeavesTheReadingAsItIs) {
  std::vector<std::string> many = {"SET BACK COLOR 2", "MENUS Many"};
  for (int i = 1; i <= 35; ++i) many.push_back("SET BAR1 OFF " + std::to_string(i));
  // Beside ordinary profiles there are line feeds without carriage returns, a 0x1A byte within an
  // entry, an empty file and one without a menu. The literal is split after \x1a because c and d
  // are hexadecimal digits and would be taken into the escape.
  const std::string profiles[] = {
      crlf({"* blue screen", "SET BACK COLOR 1", "SET BAR2 OFF", "set BAR3 OFF",
            "SET TITLE COLOR 15 BLINK", "SET TIME ON 6", "SET KEYS ON 9", "SET PFKEY COLOR $0A",
            "SET NAMES COLOR", "MENU Utilities",
            pad("Editor", 20) + pad("C:\\BIN\\EDIT.EXE", 40) + "NOTES.TXT", "Games"}),
      crlf(many),
      "SET BAR1 OFF\nSET BAR2 OFF\nMENU Lf\nx\n",
      "SET TIME ON 5\r\nMENU Z\r\nab\x1a"
      "cd\r\nef\r\n",
      "",
      crlf({"SET DATE COLOR 3x", "SET KEYS ON 7 x", "no menu at all"}),
  };
  for (const std::string& content : profiles) {
    SCOPED_TRACE(content);
    MemoryFiles files;
    files.add("MENU.PRO", content);
    MenuProfile plain, observed;
    const ProfileOutcome a = readProfile(plain, CommandLine(), files);
    Recorder recorder;
    const ProfileOutcome b = readProfile(observed, CommandLine(), files, &recorder);
    EXPECT_EQ(a.status, b.status);
    // The cast picks the comparison of the settings alone; the title and the entries are compared
    // as text on the next line.
    EXPECT_TRUE(static_cast<const MenuSettings&>(plain) == observed);
    EXPECT_EQ(textOf(plain), textOf(observed));
    // Without this the test would also pass if the observer were never called. Even the empty
    // profile must report something.
    EXPECT_FALSE(recorder.events.empty());
  }
}

// Each case lists all the findings of its line in order, though only the beginning of each text,
// so a finding too many fails as well as one missing.
TEST(ProfileCheck, SaysWhatEachDirectiveLineDoes) {
  struct Case {
    std::string line;
    std::vector<std::string> findings;
  };
  // An odd colour is described by what it shows as: 270 is 256 + 14, yellow; 20 is 16 + 4, red and
  // blinking; a background of 9 is 8 + 1, blue. With 68 blanks and an x, the 12 characters of "SET
  // BAR1 OFF" grow to 81, one too many. A lone line feed does not end a line: it joins OFF and the
  // next SET into one unknown action, shown with the glyph for that byte.
  const Case cases[] = {
      {"* comment", {"note: not a SET or MENU line: no effect"}},
      {"", {"note: empty line: no effect"}},
      {"   ", {"note: empty line: no effect"}},
      {"set BAR3 OFF",
       {"warning: \"set\" is not a keyword: keywords are upper case, SET; the line has no "
        "effect"}},
      {"Menu Main", {"warning: \"Menu\" is not a keyword: keywords are upper case, MENU"}},
      {"SETT BAR1 OFF", {"warning: unknown keyword \"SETT\""}},
      {"St bar1 off", {"warning: unknown keyword \"St\""}},
      {"REM colours", {"warning: unknown keyword \"REM\""}},
      {"SET\tBAR1 OFF", {"note: not a SET or MENU line: no effect", "warning: tab in the line"}},
      {"SET BAR1", {"warning: SET line without an action (ON, OFF or COLOR)"}},
      {"SET BAR1 of", {"warning: unknown action \"of\": the actions are ON, OFF and COLOR"}},
      {"SET BAR1 off", {"warning: \"off\" is not an action: keywords are upper case, OFF"}},
      {"SET bar1 OFF", {"warning: \"bar1\" is not an item: keywords are upper case, BAR1"}},
      {"SET BAR9 OFF", {"warning: unknown item \"BAR9\": the items are BACK, BAR1 to BAR4"}},
      {"SET BACK OFF", {"warning: BACK has no OFF: only its colour can be set"}},
      {"SET NAMES ON", {"warning: NAMES has no ON"}},
      {"SET BAR2 OFF", {"note: BAR2 off"}},
      {"SET PAUSE ON", {"note: PAUSE on: after a program that ran, the menu waits for a key"}},
      {"SET PAUSE OFF", {"note: PAUSE off: the menu comes back as soon as a program ends"}},
      {"SET PAUSE COLOR 3",
       {"warning: PAUSE has no COLOR: it is only ON or OFF; the line has no "
        "effect"}},
      {"SET PAUSE ON 2",
       {"note: PAUSE on", "warning: \"2\" is not read: only words 1 to 3 of this line count"}},
      {"SET TIME ON 6", {"note: TIME on, row 17"}},
      {"SET TIME ON", {"note: TIME on, row stays 1"}},
      {"SET KEYS ON 9",
       {"note: KEYS on, row stays 18",
        "warning: row code 9 names no row (codes 1 to 4 are rows 1 to 4, 5 to 8 rows 16 to 19): "
        "the row stays 18"}},
      {"SET DATE ON x",
       {"note: DATE on, row stays 1",
        "warning: \"x\" is not a number: it counts as 0, so the row stays 1"}},
      {"SET NAMES COLOR",
       {"note: NAMES colour 0: black", "warning: no number after COLOR: it counts as 0"}},
      {"SET TIME COLOR 3x",
       {"note: TIME colour 0: black", "warning: \"3x\" is not a number: it counts as 0"}},
      {"SET PFKEY COLOR $0A", {"note: PFKEY colour 10: light green"}},
      {"SET TITLE COLOR 15 BLINK", {"note: TITLE colour 143: white, blinking"}},
      {"SET TITLE COLOR 15 blink",
       {"note: TITLE colour 15: white", "warning: \"blink\" is not BLINK"}},
      {"SET BAR1 COLOR 270",
       {"note: BAR1 colour 270: yellow",
        "warning: colour 270 is not 0 to 15 (128 to 143 with BLINK): it shows as yellow"}},
      {"SET BAR1 COLOR 20", {"note: BAR1 colour 20: red, blinking", "warning: colour 20"}},
      {"SET BACK COLOR 9",
       {"note: background colour 9: blue",
        "warning: a background takes colours 0 to 7: 9 shows as blue"}},
      {"SET BAR1 ON 2",
       {"note: BAR1 on", "warning: \"2\" is not read: only words 1 to 3 of this line count"}},
      {"SET TIME ON 5 now",
       {"note: TIME on, row 16", "warning: \"now\" is not read: only words 1 to 4"}},
      {"SET DATE COLOR 3 BLINK x",
       {"note: DATE colour 131", "warning: \"x\" is not read: only words 1 to 5"}},
      {"SET BAR1 OFF" + std::string(68, ' ') + "x",
       {"note: BAR1 off", "warning: 1 character beyond column 80 not read"}},
      {"SET BAR1 OFF\nSET BAR2 OFF",
       {"warning: unknown action \"OFF\xE2\x97\x99SET\"",
        "warning: line feed without a carriage return"}},
      {"MENU Main Menu",
       {"note: MENU line: title \"Main\"; the entry lines follow",
        "warning: the title is one word: \"Menu\" and what follows it are not shown"}},
      {"MENU", {"note: MENU line: no title"}},
      {"MENU  ", {"note: MENU line: an empty title"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A MENU line after it, so that only this line can have findings of line 1.
    const Checked result = check(c.line + "\r\nMENU T\r\n");
    expectFindings(result.of(1), c.findings);
  }
}

TEST(ProfileCheck, ShowsEachEntryAndWhetherItsProgramCanRun) {
  struct Case {
    std::string line;
    std::vector<std::string> findings;
  };
  // The fields are columns 1 to 20, 21 to 60 and 61 to 80. The entry's note shows blanks as middle
  // dots, so "Editor" is followed by 14. A name without a program and a program without a name are
  // both warned of, but an entirely empty line is a gap and gets its note alone. In the last case
  // the two bytes of the name appear as one glyph each.
  const Case cases[] = {
      {pad("Editor", 20) + pad("/bin/ok", 40) + "a b",
       {"note: entry 1 (F1 on page 1): name \"Editor\xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7"
        "\xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7\xC2\xB7\", program "
        "\"/bin/ok" +
        [] {
          // The program's field is 40 wide and "/bin/ok" takes 7, which leaves 33 dots of two
          // bytes each in UTF-8.
          std::string dots;
          for (int i = 0; i < 33; ++i) dots += "\xC2\xB7";
          return dots;
        }() +
        "\", parameters \"a\xC2\xB7"
        "b\""}},
      {"Games",
       {"note: entry 1 (F1 on page 1): name \"Games\", program \"\", parameters \"\"",
        "warning: F1 on page 1 has no program: pressing it reports Dos error #2"}},
      {"", {"note: entry 1 (F1 on page 1): name \"\", program \"\", parameters \"\""}},
      {pad("", 20) + "/bin/ok",
       {"note: entry 1", "warning: F1 on page 1 has no name, yet it starts \"/bin/ok\""}},
      {pad("X", 20) + "/missing",
       {"note: entry 1",
        "warning: program \"/missing\": no such file; F1 on page 1 reports Dos error #2"}},
      {pad("X", 20) + "/no/dir/x",
       {"note: entry 1",
        "warning: program \"/no/dir/x\": no such directory; F1 on page 1 reports Dos error #3"}},
      {pad("X", 20) + "/etc/plain",
       {"note: entry 1",
        "warning: program \"/etc/plain\": not a file you may run; F1 on page 1 reports Dos "
        "error #5"}},
      {pad("X", 20) + " /bin/ok",
       {"note: entry 1", "warning: the program does not start in column 21",
        "warning: program \" /bin/ok\": no such file"}},
      {"X\t/bin/ok",
       {"note: entry 1", "warning: tab in the line", "warning: F1 on page 1 has no program"}},
      {pad("X", 20) + pad("/bin/ok", 40) + pad("p", 20) + "overflow",
       {"note: entry 1", "warning: 8 characters beyond column 80 not read"}},
      {pad("\x1b\xC9", 20) + "/bin/ok",
       {"note: entry 1 (F1 on page 1): name \"\xE2\x86\x90\xE2\x95\x94\xC2\xB7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Checked result = check("MENU T\r\n" + c.line + "\r\n");
    expectFindings(result.of(2), c.findings);
  }
}

// Ten entries make a page: entry i has key (i - 1) % 10 + 1 on page (i - 1) / 10 + 1. Entry 20 is
// therefore F10 on page 2, and entry 21 is F1 on page 3.
TEST(ProfileCheck, NamesTheKeyAndPageOfEveryEntry) {
  std::vector<std::string> lines = {"MENU Pages"};
  for (int i = 1; i <= 30; ++i) lines.push_back(pad("n" + std::to_string(i), 20) + "/bin/ok");
  const Checked result = check(crlf(lines));
  // Exactly 30 entries fill the menu without a warning.
  EXPECT_EQ(result.status, kCheckClean);
  const std::pair<int, std::string> expected[] = {
      {1, "entry 1 (F1 on page 1)"},   {10, "entry 10 (F10 on page 1)"},
      {11, "entry 11 (F1 on page 2)"}, {20, "entry 20 (F10 on page 2)"},
      {21, "entry 21 (F1 on page 3)"}, {30, "entry 30 (F10 on page 3)"},
  };
  for (const auto& [index, text] : expected) {
    const std::vector<std::string> found = result.of(index + 1);
    // One finding means the note alone. The assertion also protects found[0] below.
    ASSERT_EQ(found.size(), 1u) << index;
    EXPECT_TRUE(found[0].starts_with("note: " + text)) << found[0];
  }
}

TEST(ProfileCheck, CountsTheLinesAfterTheThirtiethEntry) {
  struct Case {
    int entryLines;
    std::string tail;
    std::string finding;  // on line 32, empty for none
  };
  const Case cases[] = {
      {30, "", ""},
      {31, "", "warning: 1 line from here on never read: the menu holds 30 entries at most"},
      {35, "", "warning: 5 lines from here on never read"},
      {33, "no line end", "warning: 4 lines from here on never read"},
      {30,
       "\x1a"
       "after the end\r\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entryLines);
    std::vector<std::string> lines = {"MENU Long"};
    for (int i = 1; i <= c.entryLines; ++i) lines.push_back(pad("e", 20) + "/bin/ok");
    const Checked result = check(crlf(lines) + c.tail);
    const std::vector<std::string> found = result.of(32);
    // A case without a finding must also end clean: a warning on another line would pass the first
    // check but not the status.
    if (c.finding.empty()) {
      EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
      EXPECT_EQ(result.status, kCheckClean);
    } else {
      expectFindings(found, {c.finding});
      EXPECT_EQ(result.status, kCheckWarnings);
    }
  }
}

TEST(ProfileCheck, ExitStatusSaysWhetherAnythingWasIgnoredOrSuspicious) {
  // A comment, settings, and entries with programs or left empty: a note for each line.
  const Checked clean =
      check(crlf({"* a clean profile", "SET BAR1 OFF", "SET TIME ON 5", "SET DATE COLOR 3 BLINK",
                  "MENU Main", pad("Editor", 20) + pad("/bin/ok", 40) + "x", ""}));
  EXPECT_EQ(clean.status, kCheckClean);
  EXPECT_EQ(clean.warnings(), 0);
  // One note for each of the seven lines, the empty entry included.
  EXPECT_EQ(clean.lines.size(), 7u);
  // One suspicious line is enough.
  const Checked named = check(crlf({"MENU Main", pad("Editor", 20) + "/bin/ok", "Gap"}));
  // "Gap" has a name but no program, which is the single warning.
  EXPECT_EQ(named.status, kCheckWarnings);
  EXPECT_EQ(named.warnings(), 1);

  const Checked worked =
      check(crlf({"* blue screen, no second frame", "SET BACK COLOR 1", "SET BAR2 OFF",
                  "set BAR3 OFF", "SET TITLE COLOR 15 BLINK", "SET TIME ON 6", "SET KEYS ON 9",
                  "SET PFKEY COLOR $0A", "SET NAMES COLOR", "MENU Utilities"}));
  EXPECT_EQ(worked.status, kCheckWarnings);
  for (int line : {4, 7, 9}) {
    const std::vector<std::string> found = worked.of(line);
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](const std::string& f) {
      return f.starts_with("warning: ");
    })) << line;
  }
  // Three in all, so with a warning found on each of those lines, none can stand on another.
  EXPECT_EQ(worked.warnings(), 3);

  // Without a menu the warning belongs to no particular line and is put on the last one, after
  // that line's own findings, because the title is taken from there.
  const Checked noMenu = check(crlf({"SET BAR1 OFF", "SET BAR2 OFF x"}));
  EXPECT_EQ(noMenu.status, kCheckWarnings);
  expectFindings(noMenu.of(2), {"note: BAR2 off", "warning: \"x\" is not read",
                                "warning: no MENU line: the menu has no entries, and its title "
                                "is word 2 of the last line, \"BAR2\""});

  // An empty file is reported as a single empty line, so its findings carry line number 1.
  const Checked empty = check("");
  EXPECT_EQ(empty.status, kCheckWarnings);
  expectFindings(empty.of(1), {"note: empty line", "warning: no MENU line"});
}

TEST(ProfileCheck, ProfilesThatCannotBeOpenedOrRead) {
  // Shared by the three parts below, since none of them gets as far as an entry with a program.
  FakePrograms programs;
  {
    MemoryFiles files;
    Lines out;
    EXPECT_EQ(checkProfile(CommandLine("gone.pro"), files, programs, GlyphTable::utf8(), out),
              kCheckUnreadable);
    EXPECT_EQ(out.lines, std::vector<std::string>{
                             "gone.pro: error: cannot be opened (No such file or directory): the "
                             "shell shows \"Error opening menu profile gone.pro\" and ends with "
                             "status 2"});
  }
  {
    // No name given: MENU.PRO, as the shell reads it; control bytes of a name are not written.
    MemoryFiles files;
    Lines out;
    EXPECT_EQ(checkProfile(CommandLine(), files, programs, GlyphTable::utf8(), out),
              kCheckUnreadable);
    // at() throws if nothing was written, so a silent failure ends the test rather than reading
    // past the vector.
    EXPECT_TRUE(out.lines.at(0).starts_with("MENU.PRO: error: cannot be opened")) << out.lines[0];
    Lines odd;
    checkProfile(CommandLine("a\x7f"
                             "b"),
                 files, programs, GlyphTable::utf8(), odd);
    EXPECT_TRUE(odd.lines.at(0).starts_with("a?b: error: ")) << odd.lines[0];
  }
  {
    MemoryFiles files;
    files.add("bad.pro", crlf({"SET BAR1 OFF", "SET BAR2 OFF", "SET BAR3 OFF"})).failAt = 16;
    Lines out;
    EXPECT_EQ(checkProfile(CommandLine("bad.pro"), files, programs, GlyphTable::utf8(), out),
              kCheckUnreadable);
    EXPECT_EQ(out.lines, (std::vector<std::string>{
                             "bad.pro:1: note: BAR1 off",
                             "bad.pro:2: error: reading fails: the shell writes \"Runtime error "
                             "005 at 0002:0002.\" and ends with status 5"}));
  }
}

// A file rewritten while it is checked: every open after the first finds other bytes. The check
// reads it once, so its line feeds and its lines never read are those of the entries it lists.
TEST(ProfileCheck, ReadsTheFileOnce) {
  // Replaces the file's content at the second open and later ones. The base class records the
  // names opened, so an empty list means that this is the first open.
  class Rewritten : public MemoryFiles {
   public:
    HostResult<ByteSource*> open(const char* name) override {
      // The content must change before the base class opens the file, so that the new source has
      // the other bytes.
      if (!opened.empty()) files["p.pro"].content = "MENU Other\r\n";
      return MemoryFiles::open(name);
    }
  };
  std::string content = "MENU T\r\n";
  for (int i = 1; i <= 31; ++i) content += pad("Entry " + std::to_string(i), 20) + "/bin/ok\r\n";
  content += "x\ny\r\n";
  Rewritten files;
  files.add("p.pro", content);
  FakePrograms programs;
  Lines out;
  EXPECT_EQ(checkProfile(CommandLine("p.pro"), files, programs, GlyphTable::utf8(), out),
            kCheckWarnings);
  // The count shows a second open directly, even one whose result happened not to change a
  // finding.
  EXPECT_EQ(files.opened.size(), 1u);
  // The same bytes in a file that stays as it is must give the same findings.
  EXPECT_EQ(out.lines, check(content).lines);
  // Two lines are needed for end()[-2], the finding before the last.
  ASSERT_GE(out.lines.size(), 2u);
  EXPECT_TRUE(out.lines.end()[-2].starts_with("p.pro:32: warning: 2 lines from here on never read"))
      << out.lines.end()[-2];
  EXPECT_TRUE(
      out.lines.back().starts_with("p.pro:33: warning: line feed without a carriage "
                                   "return: a line ends"))
      << out.lines.back();
}

// Files written on Unix: each kind of text the shell reads otherwise than an editor shows it.
TEST(ProfileCheck, WarnsOfWhatAUnixEditorWrites) {
  const std::string menu = "MENU T\r\n";
  // Brings what follows to the program's first column. Within this test the name hides the pad
  // function.
  const std::string pad = "Entry               ";
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"* a\nMENU T\n",
       {"1: note:", "1: warning: no MENU line",
        "1: warning: line feed without a carriage return (the first of 2"}},
      {"* a\r\n* b\nc\r\nMENU T",
       {"1: note:", "2: note:", "2: warning: line feed without", "3: note:", "3: note:"}},
      {"\xEF\xBB\xBFSET BACK COLOR 1\r\nMENU T",
       {"1: warning: unknown keyword \"∩╗┐SET\"", "1: warning: UTF-8 byte-order mark",
        "2: note:", "2: note:"}},
      {"MENU Caf\xC3\xA9",
       {"1: note:", "1: warning: the line \"MENU Caf├⌐\" reads as \"MENU Café\" in UTF-8",
        "1: note:"}},
      {menu + pad + "/bin/ok                                 $HOME ${X} ~/y 5$",
       {"1: note:", "2: note:", "2: warning: parameter \"$HOME\"", "2: warning: parameter \"${X}\"",
        "2: warning: parameter \"~/y\""}},
      {menu + pad + "C:\\EDIT.EXE                             A:\\X",
       {"1: note:", "2: note:", "2: warning: parameter \"A:\\X\" is a DOS path",
        "2: warning: program \"C:\\EDIT.EXE\" is a DOS path",
        "2: warning: program \"C:\\EDIT.EXE\": no such file"}},
      {menu + pad + std::string("/bin/ok\0x", 9),
       {"1: note:", "2: note:", "2: warning: NUL byte in the program (its character 8)"}},
      {std::string("SET BACK\0COLOR 1\r\nMENU T", 24),
       {"1: warning: unknown action \"1\"",
        "1: warning: NUL byte in the line (its character 9): "
        "it is part of the word it stands in",
        "2: note:", "2: note:"}},
  };
  for (const auto& [content, expected] : cases) {
    SCOPED_TRACE(content);
    const Checked c = check(content);
    std::vector<std::string> lines;
    // Drops only the file name and keeps the line number, so the comparison covers every line of
    // the file and the order of the findings across lines.
    for (const std::string& l : c.lines) lines.push_back(l.substr(std::string("p.pro:").size()));
    expectFindings(lines, expected);
  }
}

// Habits of a Unix shell the menu does not share: quote marks and a search of PATH. Bytes the
// system gets are right in UTF-8, so UTF-8 there is only noted.
TEST(ProfileCheck, ShellHabitsInEntries) {
  const std::string menu = "MENU T\r\n";
  // Builds an entry line with the program from column 21 and the parameters from column 61.
  const auto entry = [](const std::string& program, const std::string& parameters) {
    return pad("Entry", 20) + pad(program, 40) + parameters;
  };
  // An empty list means that the entry may have its note and nothing more: plain parameters split
  // at a blank are no cause for a warning.
  const struct {
    std::string line;
    std::vector<std::string> findings;  // of line 2, after its note
  } cases[] = {
      {entry("/bin/ok", "\"a b\" c"),
       {"warning: the parameters \"\"a b\" c\" hold quote marks: no shell runs, so they are "
        "split at blanks with the quote marks kept, and the program gets \"\"a\", \"b\"\", "
        "\"c\""}},
      {entry("/bin/ok", "it's"), {"warning: the parameters \"it's\" hold quote marks"}},
      {entry("/bin/ok", "a b"), {}},
      {entry("top", ""),
       {"warning: program \"top\": no such file; F1 on page 1 reports Dos error #2; the menu "
        "does not search PATH, where it is \"/usr/bin/top\": write that path in the program's "
        "columns"}},
      {entry("nosuch", ""),
       {"warning: program \"nosuch\": no such file; F1 on page 1 reports "
        "Dos error #2"}},
      // A path with a directory is no search's business.
      {entry("bin/top", ""),
       {"warning: program \"bin/top\": no such file; F1 on page 1 reports "
        "Dos error #2"}},
      {entry("/bin/ok", "cr\xC3\xA8me.txt"),
       {"note: the parameters \"cr├¿me.txt\", in UTF-8 \"crème.txt\", go to the program byte "
        "for byte as written"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Checked checked = check(menu + c.line);
    std::vector<std::string> findings = checked.of(2);
    // Erasing from an empty vector is undefined, so the test must stop here if the entry's note is
    // missing.
    ASSERT_FALSE(findings.empty());
    findings.erase(findings.begin());  // the entry's own note
    expectFindings(findings, c.findings);
    // A program's warning is given whole: a hint only where it belongs.
    for (std::size_t i = 0; i < findings.size() && i < c.findings.size(); ++i)
      if (c.findings[i].starts_with("warning: program")) {
        // Comparing beginnings, as above, would let a PATH hint after "nosuch" or "bin/top" pass
        // unnoticed.
        EXPECT_EQ(findings[i], c.findings[i]);
      }
  }
}

// The 1000 settings give a note each and the missing menu one warning, 1001 findings in all. The
// first 300 are shown, which leaves 700 notes and the warning for the summary.
TEST(ProfileCheck, SummarisesPastAFewHundredFindings) {
  std::string content;
  for (int i = 0; i < 1000; ++i) content += "SET BAR1 OFF\r\n";
  const Checked c = check(content);
  // One line more than the limit: the summary itself.
  ASSERT_EQ(c.lines.size(), static_cast<std::size_t>(kShownFindings) + 1);
  EXPECT_EQ(c.lines.back(), "p.pro: note: 701 more findings not shown: 700 notes, 1 warning");
  // The only warning is among the findings not shown, and it must still decide the status.
  EXPECT_EQ(c.status, kCheckWarnings);
}

}  // namespace
