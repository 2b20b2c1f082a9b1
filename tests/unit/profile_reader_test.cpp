// The profile reader over files held in memory (with chosen read sizes and injected failures)
// and, once, over real files.
#include "shell/profile_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "shell/host/system_profile_files.h"
#include "shell/runtime_error.h"
#include "support/memory_files.h"

// A failed comparison shows the settings by name.
void PrintTo(const MenuSettings& s, std::ostream* os) {
  *os << "back " << s.backColor << ", bars";
  // The int casts make byte-sized fields print as numbers; a stream would write a byte as a
  // character.
  for (int i = 0; i < kFrameCount; ++i) *os << ' ' << s.barColor[i] << '/' << int(s.barShown[i]);
  *os << ", time " << s.timeColor << '/' << int(s.timeShown) << " row " << int(s.timeRow)
      << ", date " << s.dateColor << '/' << int(s.dateShown) << " row " << int(s.dateRow)
      << ", keys " << int(s.keysColor) << '/' << int(s.keysShown) << " row " << int(s.keysRow)
      << ", title " << int(s.titleColor) << '/' << int(s.titleShown) << " row " << int(s.titleRow)
      << ", pfkey " << s.pfkeyColor << ", names " << s.namesColor << ", page " << int(s.pageBase);
}

namespace {

// The settings of a record, compared whole.
MenuSettings settingsOf(const MenuProfile& p) {
  // The return copies just the settings part of the record, so the title and the entries take no
  // part in the comparison.
  return p;
}

// One setting changed from its default: a field, or one frame's field (frames counted from 1).
using Change = std::function<void(MenuSettings&)>;
using Changes = std::vector<Change>;
using S = MenuSettings;

// The value comes as an int and is cast to the field's own type, so a row can give 143 or -32641
// whatever the field's width. The lambda captures by value because it is called after this
// function has returned.
template <typename T>
Change field(T S::*f, int value) {
  return [=](S& s) { s.*f = static_cast<T>(value); };
}
// The number must lie between 1 and kFrameCount, as the index is not checked: frame(&S::barShown,
// 2, 0) clears barShown[1].
template <typename T>
Change frame(std::array<T, kFrameCount> S::*f, int number, int value) {
  return [=](S& s) { (s.*f)[static_cast<std::size_t>(number - 1)] = static_cast<T>(value); };
}

// The changes are applied in order to fresh defaults. An empty list gives the plain defaults,
// which is how a row says that its lines had no effect.
MenuSettings defaultsWith(const Changes& changes) {
  MenuSettings s;
  for (const Change& change : changes) change(s);
  return s;
}

// An entry as plain strings, for whole comparison. The bars and brackets in the printed form make
// trailing blanks visible, which matter because the reader keeps them.
struct Entry {
  std::string name, program, parameters;
  friend bool operator==(const Entry&, const Entry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << '[' << e.name << "|" << e.program << "|" << e.parameters << ']';
  }
};

// The index counts from 1, as the entries do in the menu. The texts are copied, so the result does
// not depend on the record.
Entry entryOf(const MenuProfile& p, int index) {
  const MenuEntry& e = p.entry(index);
  return {std::string(e.name.view()), std::string(e.program.view()),
          std::string(e.parameters.view())};
}

// What usedProfile puts into the entries: an entry that still equals it was not written by the
// read.
const Entry kUntouched{"keep", "keep", "keep"};
// What the reader puts into the entries that a MENU block has no line for. An empty line within
// the block is different: it gives three empty texts.
const Entry kFiller{"  ", "  ", "  "};

// A record whose settings and entries all differ from what a read can leave by chance.
MenuProfile usedProfile() {
  // The reader must reset these settings itself. Since the tests compare with fresh defaults, a
  // setting left over from here, such as pageBase 20, fails them.
  MenuProfile p;
  p.backColor = 99;
  p.timeShown = 0;
  p.keysRow = 2;
  p.pageBase = 20;
  p.title.assign("old");
  for (MenuEntry& e : p.entries) {
    e.name.assign("keep");
    e.program.assign("keep");
    e.parameters.assign("keep");
  }
  return p;
}

// Keeps the files together with the result, so that a test can still ask how often the file was
// closed or how many bytes were delivered.
struct Read {
  MenuProfile profile = usedProfile();
  ProfileOutcome outcome;
  MemoryFiles files;
};

// Reads content as MENU.PRO with reads of the given size.
void readContent(Read& r, const std::string& content, std::size_t chunk = 7) {
  // The chunk is the most that one read delivers. The default of 7 is shorter than most lines, so
  // lines are put together from several reads even in tests that are not about read sizes.
  r.files.add("MENU.PRO", content, chunk);
  // An empty command line makes the reader take its default name, the one the content was added
  // under.
  r.outcome = readProfile(r.profile, CommandLine(), r.files);
}

// Some lines are here to have little or no effect: "set BAR3 OFF" is not in capitals and is
// ignored, 9 is no valid row, so the keys keep theirs, and NAMES COLOR without a number gives 0.
const char* const kWorkedExample[] = {
    "* blue screen, no second frame",
    "SET BACK COLOR 1",
    "SET BAR2 OFF",
    "set BAR3 OFF",
    "SET TITLE COLOR 15 BLINK",
    "SET TIME ON 6",
    "SET KEYS ON 9",
    "SET PFKEY COLOR $0A",
    "SET NAMES COLOR",
    "MENU Utilities",
    "Editor              C:\\BIN\\EDIT.EXE                         NOTES.TXT",
    "Show parameters     C:\\BIN\\DEMO.EXE                         one two three",
    "Games",
};

std::string workedExample() {
  return crlf(std::vector<std::string>(std::begin(kWorkedExample), std::end(kWorkedExample)));
}

void expectWorkedExample(const Read& r) {
  // A failed ASSERT in a helper leaves only the helper; the calling test goes on.
  ASSERT_EQ(r.outcome.status, ProfileOutcome::Status::read);
  // The values follow from the lines: 15 with BLINK is 15 + 128 = 143, $0A is hexadecimal for 10,
  // and row numbers 5 to 8 mean rows 16 to 19, so TIME ON 6 gives 6 + 11 = 17.
  EXPECT_EQ(
      settingsOf(r.profile),
      defaultsWith({field(&S::backColor, 1), frame(&S::barShown, 2, 0), field(&S::titleColor, 143),
                    field(&S::timeRow, 17), field(&S::pfkeyColor, 10), field(&S::namesColor, 0)}));
  EXPECT_EQ(r.profile.title, "Utilities");
  // Name and program keep the blanks that fill their columns; the last text ends with the line and
  // so has none.
  EXPECT_EQ(
      entryOf(r.profile, 1),
      (Entry{"Editor              ", "C:\\BIN\\EDIT.EXE                         ", "NOTES.TXT"}));
  EXPECT_EQ(entryOf(r.profile, 2),
            (Entry{"Show parameters     ", "C:\\BIN\\DEMO.EXE                         ",
                   "one two three"}));
  EXPECT_EQ(entryOf(r.profile, 3), (Entry{"Games", "", ""}));
  for (int i = 4; i <= kEntryCount; ++i) EXPECT_EQ(entryOf(r.profile, i), kFiller) << i;
}

TEST(ProfileReader, ReadsTheWorkedExampleWhateverTheReadSize) {
  // The small sizes split words, columns and CR LF pairs at different places; the last delivers
  // the whole example in one read.
  for (std::size_t chunk : {1, 2, 3, 5, 13, 1 << 16}) {
    SCOPED_TRACE("reads of " + std::to_string(chunk));
    Read r;
    readContent(r, workedExample(), chunk);
    expectWorkedExample(r);
    EXPECT_EQ(r.files.files["MENU.PRO"].closes, 1);
  }
}

TEST(ProfileReader, ExampleFileHoldsTheWorkedExample) {
  // Opened as binary so that the CR LF ends are compared too. The file and kWorkedExample must be
  // changed together; a missing file reads as empty and fails the comparison.
  std::ifstream in(MENU_SOURCE_DIR "/examples/worked.pro", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), workedExample());
}

TEST(ProfileReader, ShippedMenuProfileReadsCleanly) {
  // These expectations are tied to the text of the shipped profile. Entry 14 being filler means
  // its menu block has at most 13 lines, so adding entries there can require a change here.
  std::ifstream in(MENU_SOURCE_DIR "/examples/MENU.PRO", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  Read r;
  readContent(r, bytes.str());
  ASSERT_EQ(r.outcome.status, ProfileOutcome::Status::read);
  EXPECT_EQ(r.profile.title, "Workstation");
  EXPECT_EQ(std::string(r.profile.entry(1).program.view()), pad("build/param_demo", 40));
  EXPECT_EQ(r.profile.entry(11).name, "Second page         ");
  EXPECT_EQ(entryOf(r.profile, 14), kFiller);
  EXPECT_EQ(r.profile.pauseAfterProgram, 1);
}

TEST(ProfileReader, Directives) {
  // Numbers wrap to the width they are kept in. 65541 is 65536 + 5, so TIME ON 65541 acts as 5 and
  // gives row 16; KEYS COLOR 300 is 256 + 44 and gives 44; 32767 with BLINK is 32895, which as a
  // signed 16-bit value is -32641. 2147483648 is too large for a signed 32-bit number and counts
  // as 0.
  const struct {
    // BLINK counts only as the word after the number. In "COLOR BLINK" it stands in the number's
    // place, so the colour is 0 without blinking; in "COLOR x BLINK" the x counts as 0 and the
    // result is 128. Runs of blanks separate words like a single one.
    std::vector<std::string> lines;
    // ON always shows the item but changes the row only for 1 to 8: after TIME OFF, "ON 9" or "ON
    // -3" leaves the plain defaults. The frames and PAUSE have no row, so a number after their ON
    // changes nothing.
    Changes changes;  // from the defaults; every other setting keeps its default
  } cases[] = {
      {{"SET NAMES COLOR"}, {field(&S::namesColor, 0)}},
      {{"SET NAMES COLOR 3 BLINK"}, {field(&S::namesColor, 131)}},
      {{"SET NAMES COLOR BLINK"}, {field(&S::namesColor, 0)}},
      {{"SET NAMES COLOR  BLINK"}, {field(&S::namesColor, 0)}},
      {{"SET NAMES COLOR x BLINK"}, {field(&S::namesColor, 128)}},
      {{"SET BAR4 COLOR 2147483648"}, {frame(&S::barColor, 4, 0)}},
      {{"SET BAR1 COLOR -1"}, {frame(&S::barColor, 1, -1)}},
      {{"SET BAR2 COLOR $FFFF BLINK"}, {frame(&S::barColor, 2, 127)}},
      {{"SET BAR3 COLOR 32767 BLINK"}, {frame(&S::barColor, 3, -32641)}},
      {{"SET DATE COLOR +3"}, {field(&S::dateColor, 3)}},
      {{"SET TIME COLOR 3x"}, {field(&S::timeColor, 0)}},
      {{"SET PFKEY COLOR $0a"}, {field(&S::pfkeyColor, 10)}},
      {{"SET BACK COLOR -242"}, {field(&S::backColor, -242)}},
      {{"SET KEYS COLOR 300"}, {field(&S::keysColor, 44)}},
      {{"SET TITLE COLOR 15 BLINK"}, {field(&S::titleColor, 143)}},
      {{"SET TITLE COLOR -1 BLINK"}, {field(&S::titleColor, 127)}},
      {{"SET TIME COLOR 3 BLINK extra words are not looked at"}, {field(&S::timeColor, 131)}},
      {{"SET TIME COLOR 3 blink"}, {field(&S::timeColor, 3)}},
      {{"SET TIME OFF"}, {field(&S::timeShown, 0)}},
      {{"SET TIME OFF", "SET TIME ON"}, {}},
      {{"SET TIME OFF", "SET TIME ON 0"}, {}},
      {{"SET TIME OFF", "SET TIME ON 9"}, {}},
      {{"SET TIME OFF", "SET TIME ON -3"}, {}},
      {{"SET TIME ON 5"}, {field(&S::timeRow, 16)}},
      {{"SET TIME ON 65541"}, {field(&S::timeRow, 16)}},
      {{"SET DATE OFF", "SET DATE ON 8"}, {field(&S::dateRow, 19)}},
      {{"SET KEYS OFF"}, {field(&S::keysShown, 0)}},
      {{"SET KEYS ON 1"}, {field(&S::keysRow, 1)}},
      {{"SET TITLE OFF"}, {field(&S::titleShown, 0)}},
      {{"SET TITLE ON 4"}, {field(&S::titleRow, 4)}},
      {{"SET BAR1 OFF"}, {frame(&S::barShown, 1, 0)}},
      {{"SET BAR4 OFF"}, {frame(&S::barShown, 4, 0)}},
      {{"SET BAR1 OFF", "SET BAR1 ON 2"}, {}},
      {{"   SET   DATE   OFF"}, {field(&S::dateShown, 0)}},
      {{"SET TIME COLOR 3", "SET TIME COLOR 4"}, {field(&S::timeColor, 4)}},
      {{"SET TIME ON 1", "SET TIME ON 7"}, {field(&S::timeRow, 18)}},
      {{"SET PAUSE ON"}, {field(&S::pauseAfterProgram, 1)}},
      {{"SET PAUSE ON 3", "SET PAUSE COLOR 4"}, {field(&S::pauseAfterProgram, 1)}},
      {{"SET PAUSE ON", "SET PAUSE OFF"}, {}},
      {{"SET PAUSE COLOR 1", "SET pause ON", "SET PAUSE On"}, {}},
      // None of these is in the directive table.
      {{"SET BACK OFF", "SET BACK ON 2", "SET PFKEY ON 2", "SET PFKEY OFF", "SET NAMES OFF"}, {}},
      {{"set BAR1 OFF", "SET bar1 OFF", "SET BAR1 Off", "Set TIME OFF", "SET BAR5 OFF",
        "SET BAR0 COLOR 3", "SET BAR OFF", "SET BAR11 OFF", "SETTIME OFF", "SET TIME COLOUR 3",
        "SET TIME", "SET", "SET\tTIME OFF", "SET TIME\tOFF", "SET TIMES OFF", "* SET TIME OFF",
        "SET COLOR TIME 3", "SET OFF TIME"},
       {}},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const std::string& l : c.lines) trace += l + " / ";
    SCOPED_TRACE(trace);
    Read r;
    readContent(r, crlf(c.lines));
    ASSERT_EQ(r.outcome.status, ProfileOutcome::Status::read);
    EXPECT_EQ(settingsOf(r.profile), defaultsWith(c.changes));
    // No row has a MENU line, so the entries must still hold what they held before the read.
    EXPECT_EQ(entryOf(r.profile, 1), kUntouched);
  }
}

// The title and the entries that a file gives; entries not listed are checked as given by
// `rest` (untouched or the two-blank filler).
struct Shape {
  const char* what;
  std::string content;
  std::string title;
  // The expected entries from the first on; the list may be shorter than the record.
  std::vector<Entry> entries;
  Entry rest;
  // The empty default lets a row without directives leave this out.
  Changes changes = {};
};

void expectShape(const Shape& s, std::size_t chunk) {
  SCOPED_TRACE(std::string(s.what) + ", reads of " + std::to_string(chunk));
  Read r;
  readContent(r, s.content, chunk);
  ASSERT_EQ(r.outcome.status, ProfileOutcome::Status::read);
  EXPECT_EQ(std::string(r.profile.title.view()), s.title);
  for (int i = 1; i <= kEntryCount; ++i) {
    // Entries count from 1, the list from 0. Past the end of the list each entry is compared with
    // the rest value, so a stray write to a later entry is noticed.
    const std::size_t k = static_cast<std::size_t>(i - 1);
    EXPECT_EQ(entryOf(r.profile, i), k < s.entries.size() ? s.entries[k] : s.rest) << "entry " << i;
  }
  EXPECT_EQ(settingsOf(r.profile), defaultsWith(s.changes));
  EXPECT_EQ(r.files.files["MENU.PRO"].closes, 1);
}

// The 25 letters fill the 20 name columns and leave "UVWXY" for the program.
const std::string kName25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
// The first 40 characters fill the program's columns; the four that remain, "gram", run on into
// the parameters.
const std::string kProgram45 = "/usr/local/lib/some/long/path/to/the/program";

// A MENU line is one whose first word begins with MENU in capitals, so MENUS and MENU1 count and
// "menu" does not. The title is the second word of the last line read: with no MENU line in the
// file, "last Word here" gives "Word". Without a second word the title is one blank, or empty if
// only blanks follow MENU.
std::vector<Shape> shapes() {
  // Only a CR ends a line, and one LF right after it belongs to that end. In "SET TIME
  // OFF\r\n\nMENU T" the second LF starts the next line, which is therefore no MENU line: T is
  // still its second word, but no entry is written. A Ctrl-Z ends the file wherever it stands, and
  // the text before it on its line still counts.
  std::vector<Shape> s = {
      {"empty file", "", " ", {}, kUntouched},
      {"MENU alone, no line end", "MENU", " ", {{"", "", ""}}, kFiller},
      {"MENU alone with line end", "MENU\r\n", " ", {{"", "", ""}}, kFiller},
      {"MENU and blanks", "MENU  \r\n", "", {{"", "", ""}}, kFiller},
      {"MENU Main Menu", "MENU Main Menu\r\nA\r\n", "Main", {{"A", "", ""}}, kFiller},
      {"indented MENUS", "   MENUS Tools\r\nA\r\n", "Tools", {{"A", "", ""}}, kFiller},
      {"MENU1", "MENU1 X\r\nA", "X", {{"A", "", ""}}, kFiller},
      {"lower-case menu", "menu X\r\nA\r\n", " ", {}, kUntouched},
      {"no MENU line",
       crlf({"SET TIME OFF", "* a comment", "", "SET DATE OFF", "last Word here"}),
       "Word",
       {},
       kUntouched,
       {field(&S::timeShown, 0), field(&S::dateShown, 0)}},
      {"no MENU line, last line empty",
       crlf({"SET TIME OFF", "x y", ""}),
       " ",
       {},
       kUntouched,
       {field(&S::timeShown, 0)}},
      {"CR alone ends lines",
       "SET TIME OFF\rMENU T\rEntry\rSecond",
       "T",
       {{"Entry", "", ""}, {"Second", "", ""}},
       kFiller,
       {field(&S::timeShown, 0)}},
      {"LF alone ends nothing",
       "SET TIME OFF\nSET DATE OFF\nMENU T\nEntry\n",
       "TIME",
       {},
       kUntouched},
      {"LF right after a CR only",
       "SET TIME OFF\r\n\nMENU T\r\n",
       "T",
       {},
       kUntouched,
       {field(&S::timeShown, 0)}},
      {"CR CR gives an empty line", "MENU T\r\r\nB", "T", {{"", "", ""}, {"B", "", ""}}, kFiller},
      {"Ctrl-Z in a directive line",
       "SET TIME OFF\x1aSET DATE OFF\r\nMENU X\r\nE\r\n",
       "TIME",
       {},
       kUntouched,
       {field(&S::timeShown, 0)}},
      {"Ctrl-Z at a line start",
       "SET TIME OFF\r\n\x1aMENU X\r\nE\r\n",
       "TIME",
       {},
       kUntouched,
       {field(&S::timeShown, 0)}},
      {"Ctrl-Z in a program",
       "MENU X\r\n" + pad("Name", 20) + "prog\x1aparams\r\nSecond\r\n",
       "X",
       {{pad("Name", 20), "prog", ""}},
       kFiller},
      {"Ctrl-Z in a name", "MENU X\r\nNa\x1ame\r\nSecond\r\n", "X", {{"Na", "", ""}}, kFiller},
      {"Ctrl-Z after an entry",
       "MENU X\r\nA\r\n\x1a"
       "B\r\n",
       "X",
       {{"A", "", ""}},
       kFiller},
      {"empty lines in the block",
       "MENU X\r\n\r\nB\r\n\r\n",
       "X",
       {{"", "", ""}, {"B", "", ""}, {"", "", ""}},
       kFiller},
      {"last entry ends in CR LF", "MENU X\r\nA\r\n", "X", {{"A", "", ""}}, kFiller},
      {"entry of 10 characters",
       "MENU X\r\n0123456789\r\n",
       "X",
       {{"0123456789", "", ""}},
       kFiller},
      {"entry of exactly 20 characters",
       "MENU X\r\n" + pad("N", 20) + "\r\n",
       "X",
       {{pad("N", 20), "", ""}},
       kFiller},
      {"entry of 100 characters",
       "MENU X\r\n" + pad("Name", 20) + pad("/bin/prog", 40) + pad("a b", 20) +
           "IGNORED IGNORED IGN\r\nNext\r\n",
       "X",
       {{pad("Name", 20), pad("/bin/prog", 40), pad("a b", 20)}, {"Next", "", ""}},
       kFiller},
      {"long texts run into the next columns",
       "MENU X\r\n" + kName25 + "\r\n" + pad("N", 20) + kProgram45 + "\r\n",
       "X",
       {{kName25.substr(0, 20), kName25.substr(20), ""},
        {pad("N", 20), kProgram45.substr(0, 40), kProgram45.substr(40)}},
       kFiller},
      {"SET after MENU is an entry",
       crlf({"MENU X", "SET TIME OFF"}),
       "X",
       {{"SET TIME OFF", "", ""}},
       kFiller},
      {"directive line cut at 80",
       crlf({"SET TIME ON" + std::string(79 - 11, ' ') + "56",
             std::string(78, ' ') + "SET DATE OFF", "MENU T"}),
       "T",
       {{"", "", ""}},
       kFiller,
       {field(&S::timeRow, 16)}},
      {"MENU past column 80", std::string(80, ' ') + "MENU X\r\nA", " ", {}, kUntouched},
  };

  // A 35-line block: the first 30 lines fill the entries, the rest is never looked at.
  std::vector<std::string> lines = {"MENU Big"};
  // Only the first 30 lines of the block are expected as entries.
  std::vector<Entry> entries;
  for (int i = 1; i <= 35; ++i) {
    // The last five lines would hide the time if they were read as directives; as the row lists no
    // changes, that would fail it.
    lines.push_back(i > 30 ? "SET TIME OFF" : "Entry " + std::to_string(i));
    if (i <= 30) entries.push_back({"Entry " + std::to_string(i), "", ""});
  }
  s.push_back({"35-line block", crlf(lines), "Big", entries, {}});
  return s;
}

TEST(ProfileReader, FileShapes) {
  // Reads of 1 and 4 bytes put read edges inside words and line ends, while 64 KiB takes most
  // shapes at once.
  for (const Shape& s : shapes())
    for (std::size_t chunk : {1, 4, 1 << 16}) expectShape(s, chunk);
}

TEST(ProfileReader, ReadsNothingAfterTheMenuBlock) {
  std::string content = "MENU X\r\n";
  for (int i = 1; i <= kEntryCount; ++i) content += "Entry " + std::to_string(i) + "\r\n";
  // 4 MiB that a reader looking for a further line end would have to pull in.
  content += std::string(4 << 20, 'z');
  Read r;
  readContent(r, content, 1 << 16);
  ASSERT_EQ(r.outcome.status, ProfileOutcome::Status::read);
  // The whole block fits in the first read of 64 KiB, so a second read means that the reader went
  // on after the last entry.
  EXPECT_LE(r.files.files["MENU.PRO"].delivered, std::size_t{1} << 16);
}

TEST(ProfileReader, SetsTheDefaultsEvenWhenTheFileCannotBeOpened) {
  Read r;
  // No file was added, so the open fails. The defaults are set before it; the title and the
  // entries are only written from a file and keep their old values, which a caller that goes on
  // after the failure will still see.
  r.outcome = readProfile(r.profile, CommandLine(), r.files);
  EXPECT_EQ(r.outcome.status, ProfileOutcome::Status::openFailed);
  EXPECT_EQ(r.outcome.name, "MENU.PRO");
  EXPECT_EQ(r.files.opened, std::vector<std::string>{"MENU.PRO"});
  EXPECT_EQ(settingsOf(r.profile), MenuSettings{});
  EXPECT_EQ(entryOf(r.profile, 1), kUntouched);
  EXPECT_EQ(r.profile.title, "old");
}

TEST(ProfileReader, ChoosesTheFileByTheFirstParameter) {
  Read r;
  r.files.add("other.pro", "MENU Other\r\n");
  // Blanks before the name are skipped, and the second word plays no part.
  r.outcome = readProfile(r.profile, CommandLine("  other.pro  ignored.pro"), r.files);
  EXPECT_EQ(r.outcome.status, ProfileOutcome::Status::read);
  EXPECT_EQ(r.outcome.name, "other.pro");
  EXPECT_EQ(r.profile.title, "Other");

  // The outcome carries the name even when the open fails, so that a message can show which file
  // was meant.
  Read missing;
  missing.outcome = readProfile(missing.profile, CommandLine("nowhere/x.pro"), missing.files);
  EXPECT_EQ(missing.outcome.status, ProfileOutcome::Status::openFailed);
  EXPECT_EQ(missing.outcome.name, "nowhere/x.pro");
}

TEST(ProfileReader, OpensTheWholeNameUpToTheSystemsLimit) {
  // 87 characters, so a name cut at 79 would be a different file; the second row offers exactly
  // that file and expects ENOENT.
  const std::string longName = std::string(70, 'd') + "/profile/file.pro";
  // The longest name that is kept whole. With one more "y" the open is refused with ENAMETOOLONG
  // and the list of opened files stays empty; the name in the outcome then lacks the y.
  const std::string atLimit(ProfileName::kMax, 'x');
  const struct {
    std::string name;
    std::vector<std::string> files;  // what exists
    std::vector<std::string> opened;
    int error;  // 0: read
  } cases[] = {
      {longName, {longName}, {longName}, 0},
      // The first 79 characters name another file, which is never read.
      {longName, {longName.substr(0, 79)}, {longName}, ENOENT},
      {atLimit, {atLimit}, {atLimit}, 0},
      // Beyond the limit nothing is opened at all.
      {atLimit + "y", {atLimit}, {}, ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 90) + " (" + std::to_string(c.name.size()) + ")");
    Read r;
    for (const std::string& f : c.files) r.files.add(f, "MENU Long\r\n");
    r.outcome = readProfile(r.profile, std::string_view(c.name), r.files);
    EXPECT_EQ(r.files.opened, c.opened);
    if (c.error == 0) {
      EXPECT_EQ(r.outcome.status, ProfileOutcome::Status::read);
      EXPECT_EQ(r.profile.title, "Long");
    } else {
      EXPECT_EQ(r.outcome.status, ProfileOutcome::Status::openFailed);
      EXPECT_EQ(r.outcome.failure.error, c.error);
      EXPECT_EQ(r.outcome.failure.operation, FileOperation::open);
    }
    // The message shows the name whole, as far as the system's limit keeps it.
    EXPECT_EQ(std::string(r.outcome.name.view()), c.name.substr(0, ProfileName::kMax));
  }
}

TEST(ProfileReader, FailedReadsGiveTheOperationAndTheLine) {
  const struct {
    std::string content;
    std::size_t failAt;  // the byte whose read fails
    FileOperation operation;
    std::uint32_t line;
  } cases[] = {
      {"AB\r\nCD", 0, FileOperation::take, 1},
      {"AB\r\nCD", 1, FileOperation::take, 1},
      {"AB\r\nCD", 2, FileOperation::take, 1},  // the take looks for the CR
      {"AB\r\nCD", 3, FileOperation::skip, 1},  // the LF after the CR
      {"AB\r\nCD", 4, FileOperation::endTest, 2},
      {"AB\r\nCD", 6, FileOperation::take, 2},  // a read at the physical end fails too
      {"AB\r\nSET TIME OFF\r\nMENU\r\nentry\r\n", 13, FileOperation::take, 2},
      {"AB\r\nSET TIME OFF\r\nMENU\r\nentry\r\n", 17, FileOperation::skip, 2},
      {"AB\r\nSET TIME OFF\r\nMENU\r\nentry\r\n", 24, FileOperation::take, 4},
      {"MENU\r\nabc\r\n", 7, FileOperation::take, 2},
      {"MENU\r\n" + std::string(100, 'x') + "\r\n", 100, FileOperation::skip, 2},
      {"MENU\r\nA\r\nB\r\n", 9, FileOperation::endTest, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("failing at byte " + std::to_string(c.failAt) + " of \"" + c.content + "\"");
    Read r;
    // With reads of one byte no earlier read can cover the failing byte, so the failure falls in
    // the very step that needs it.
    MemorySource& source = r.files.add("MENU.PRO", c.content, 1);
    source.failAt = c.failAt;
    source.readError = EIO;
    r.outcome = readProfile(r.profile, CommandLine(), r.files);
    ASSERT_EQ(r.outcome.status, ProfileOutcome::Status::readFailed);
    EXPECT_EQ(r.outcome.failure.error, EIO);
    EXPECT_EQ(r.outcome.failure.operation, c.operation);
    EXPECT_EQ(r.outcome.failure.line, c.line);
    // The file must be closed after a failed read too, and not twice.
    EXPECT_EQ(source.closes, 1);
  }
}

TEST(ProfileReader, FailedCloseIsAFailure) {
  Read r;
  MemorySource& source = r.files.add("MENU.PRO", "MENU X\r\nA\r\n");
  // The content itself reads without trouble. A failed close alone turns the outcome into
  // readFailed, and the 009 in the report is EBADF.
  source.closeError = EBADF;
  r.outcome = readProfile(r.profile, CommandLine(), r.files);
  ASSERT_EQ(r.outcome.status, ProfileOutcome::Status::readFailed);
  EXPECT_EQ(r.outcome.failure.error, EBADF);
  EXPECT_EQ(r.outcome.failure.operation, FileOperation::close);
  EXPECT_EQ(source.closes, 1);
  EXPECT_EQ(std::string(runtimeErrorReport(r.outcome.failure).view()),
            "Runtime error 009 at 0005:0003.\r\n");
}

// The real files, once: a temporary directory with a profile, a directory, a missing name, a
// pipe and a file whose read fails.
class RealFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be an array that can be changed,
    // not a pointer to a literal.
    char tmpl[] = "/tmp/profile-reader-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  // Runs after a failed test body too, so the pipe, the folder and the locked file go with the
  // directory.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& content) {
    const std::string path = dir_ + "/" + name;
    // The stream is a temporary and closes at the end of the statement, so the content is in the
    // file before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  ProfileOutcome read(const std::string& path, MenuProfile& profile) {
    // New files for each read: a SystemProfileFiles holds one open file at a time and refuses a
    // second.
    SystemProfileFiles files;
    return readProfile(profile, CommandLine(path), files);
  }

  std::string dir_;
};

TEST_F(RealFiles, ReadsARegularFileAcrossManyBuffers) {
  // Enough comment lines to need several buffers before the MENU line.
  std::string content;
  for (int i = 0; i < 20000; ++i) content += "* comment line " + std::to_string(i) + "\r\n";
  content += workedExample();
  MenuProfile profile;
  const ProfileOutcome outcome = read(write("big.pro", content), profile);
  ASSERT_EQ(outcome.status, ProfileOutcome::Status::read);
  EXPECT_EQ(profile.title, "Utilities");
  EXPECT_EQ(profile.backColor, 1);
  EXPECT_EQ(profile.entry(3).name, "Games");
  // The block's three lines are followed by filler, so the end of the file was found in the right
  // place after all the comment lines.
  EXPECT_EQ(profile.entry(4).name, "  ");
}

// The buffer is made as large as the file at the open; a file that grows after it is still read
// to its new end, a buffer at a time.
TEST_F(RealFiles, AFileThatGrowsAfterTheOpenIsReadToItsEnd) {
  // Seven bytes at the time of the open; the other two lines are added through a second stream
  // while the reader holds the file.
  const std::string path = write("growing.pro", "first\r\n");
  SystemProfileFiles files;
  ProfileLineReader file(files);
  ASSERT_TRUE(file.open(path.c_str()));
  std::ofstream(path, std::ios::binary | std::ios::app) << "second line\r\nthird\r\n";
  std::vector<std::string> lines;
  // Each turn needs this order: the end test, the take, then the skip. A failed end test also ends
  // the loop, and the comparison below then finds lines missing.
  for (bool end = false; file.atEnd(end) && !end;) {
    Text<40> line;
    // The take stops before the CR, so without the skip the next take would begin at the line end
    // instead of at the next line.
    ASSERT_TRUE(file.take(40, line) && file.skipLine());
    lines.emplace_back(line.view());
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"first", "second line", "third"}));
  EXPECT_TRUE(file.close());
}

TEST_F(RealFiles, WhatCannotBeOpened) {
  // A plain open for reading waits on a pipe that has no writer. The refusal must come without
  // that wait, or the test would hang.
  ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(dir_ + "/folder");
  const struct {
    std::string path;
    int error;
  } cases[] = {{dir_ + "/missing.pro", ENOENT},
               {dir_ + "/no/such/dir/MENU.PRO", ENOENT},
               {dir_ + "/folder", EISDIR},
               {dir_ + "/pipe", EINVAL},
               {"/dev/null", EINVAL}};
  for (const auto& c : cases) {
    MenuProfile profile;
    const ProfileOutcome outcome = read(c.path, profile);
    EXPECT_EQ(outcome.status, ProfileOutcome::Status::openFailed) << c.path;
    EXPECT_EQ(std::string(outcome.name.view()), c.path);
    // The files say why, and hold nothing open after a refusal.
    SystemProfileFiles files;
    const HostResult<ByteSource*> opened = files.open(c.path.c_str());
    EXPECT_EQ(opened.error.number, c.error) << c.path;
    EXPECT_EQ(opened.value, nullptr) << c.path;
  }
  SystemProfileFiles files;
  // The source opened here is not closed, so the next open on the same object meets one still in
  // use and gives EMFILE.
  EXPECT_FALSE(files.open(write("one.pro", "x").c_str()).error);
  EXPECT_EQ(files.open(write("two.pro", "y").c_str()).error.number, EMFILE) << "one at a time";
}

TEST_F(RealFiles, UnreadableFileCannotBeOpened) {
  const std::string path = write("locked.pro", "MENU X\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  // Removing all permissions does not stop a privileged user such as root, who could still open
  // the file; the test means nothing there.
  if (access(path.c_str(), R_OK) == 0) GTEST_SKIP() << "permissions do not bind this user";
  MenuProfile profile;
  EXPECT_EQ(read(path, profile).status, ProfileOutcome::Status::openFailed);
}

TEST_F(RealFiles, ReadFailureAfterOpen) {
  // Memory of this process at address 0: the open works, the first read fails.
  const char* path = "/proc/self/mem";
  if (access(path, R_OK) != 0) GTEST_SKIP() << "no " << path;
  MenuProfile profile;
  const ProfileOutcome outcome = read(path, profile);
  ASSERT_EQ(outcome.status, ProfileOutcome::Status::readFailed);
  EXPECT_EQ(outcome.failure.error, EIO);
  EXPECT_EQ(outcome.failure.operation, FileOperation::take);
  EXPECT_EQ(std::string(runtimeErrorReport(outcome.failure).view()),
            "Runtime error 005 at 0002:0001.\r\n");
}

// Any bytes make a profile: the record keeps its invariants and the file is closed.
void expectInvariants(const MenuProfile& p) {
  // The only rows a directive can lead to: 1 to 4 stand for themselves, and 5 to 8 become 16 to
  // 19.
  const auto rowOk = [](int row) { return (row >= 1 && row <= 4) || (row >= 16 && row <= 19); };
  EXPECT_TRUE(rowOk(p.timeRow)) << int(p.timeRow);
  EXPECT_TRUE(rowOk(p.dateRow)) << int(p.dateRow);
  EXPECT_TRUE(rowOk(p.titleRow)) << int(p.titleRow);
  EXPECT_TRUE(rowOk(p.keysRow)) << int(p.keysRow);
  // Flags are compared with 0 and 1 as numbers; any other value would count as true elsewhere and
  // so go unnoticed.
  for (int flag : {int(p.timeShown), int(p.dateShown), int(p.keysShown), int(p.titleShown),
                   int(p.barShown[0]), int(p.barShown[1]), int(p.barShown[2]), int(p.barShown[3])})
    EXPECT_TRUE(flag == 0 || flag == 1) << flag;
  EXPECT_EQ(p.pageBase, 0);
  for (const MenuEntry& e : p.entries) {
    // The limits are the widths of the columns, so even a 1 MB line may not leave more than this
    // in an entry.
    EXPECT_LE(e.name.size(), 20u);
    EXPECT_LE(e.program.size(), 40u);
    EXPECT_LE(e.parameters.size(), 20u);
  }
  // The title is one word of an 80-character line at most: MENU and a blank come first.
  EXPECT_LE(p.title.size(), 80u);
}

std::string randomBytes(std::mt19937& random, std::size_t size, std::string_view alphabet) {
  // The alphabet must not be empty, since its size less one would wrap to a huge index.
  std::string out(size, ' ');
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (char& c : out) c = alphabet[pick(random)];
  return out;
}

TEST(ProfileReader, AnyBytesMakeAProfile) {
  // A fixed seed makes each run of a build use the same files, so a file number in a failure can
  // be looked up again.
  std::mt19937 random(20240101);
  std::vector<std::string> files;

  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  // The blanks, CRs and LFs are repeated to be picked more often, giving short lines of several
  // words. The zero byte is added as a counted string, because one inside a literal would end it.
  const std::string profileBytes =
      std::string("SETMENUBARTIMEDATEKEYSCOLORONOFFBLINK$+-0123456789") +
      "       \r\r\r\n\n\x1a\x1b\t" + std::string(1, '\0');
  for (int i = 0; i < 300; ++i) {
    std::uniform_int_distribution<std::size_t> size(0, 3000);
    // Odd files draw from all 256 byte values, even ones from the characters that directives are
    // made of.
    files.push_back(randomBytes(random, size(random), i % 2 ? allBytes : profileBytes));
  }
  // Random directives, well formed or nearly so.
  const char* items[] = {"BACK", "BAR1",  "BAR4",  "BAR5",  "DATE", "TIME",
                         "KEYS", "TITLE", "PFKEY", "NAMES", "MENU"};
  const char* actions[] = {"ON", "OFF", "COLOR", "on", ""};
  // Values at and beyond the edges: 8 is the last valid row number and 9 the first invalid one,
  // 65541 passes 16 bits, and $100000000 needs 33 bits.
  const char* numbers[] = {"",      "0",     "5",          "8",          "9",  "-1",
                           "65541", "$FFFF", "2147483648", "$100000000", "+7", "x"};
  for (int i = 0; i < 50; ++i) {
    std::string f;
    for (int line = 0; line < 40; ++line) {
      // The divisors are the lengths of the three arrays and must follow them when a word is added
      // or removed. One line in three gets a BLINK.
      f += std::string("SET ") + items[random() % 11] + " " + actions[random() % 5] + " " +
           numbers[random() % 12] + (random() % 3 ? "" : " BLINK") + "\r\n";
    }
    // Every second file goes on with a menu block of random bytes, so entries are tried after
    // directives as well.
    if (i % 2) f += "MENU T\r\n" + randomBytes(random, 4000, profileBytes);
    files.push_back(f);
  }
  files.push_back(std::string(5000, '\0'));
  files.push_back("SET TIME COLOR \x1b[31m\r\nMENU \x1b]0;title\x07\r\n\x1b[2J\x1b[H\r\n");
  files.push_back(std::string(1 << 20, 'x'));                                  // a 1 MB line
  files.push_back(std::string(1 << 20, '\n') + "MENU X\r\n");                  // 1 MB of LF
  files.push_back("MENU X\r\n" + std::string(1 << 20, 'e') + "\r\nlast\r\n");  // 1 MB entry
  files.push_back(std::string(1 << 20, '\r'));                                 // 1 MB of CR

  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE("file " + std::to_string(i));
    Read r;
    // Replaces the used record with a fresh one, so that the texts checked afterwards come from
    // this file or from the defaults.
    r.profile = MenuProfile{};
    // Read sizes from 1 to 100000 bytes, so the long files are also split at arbitrary places.
    readContent(r, files[i], 1 + random() % 100000);
    // No content is an error: a status other than read could only come from the files, and these
    // never fail.
    EXPECT_EQ(r.outcome.status, ProfileOutcome::Status::read);
    EXPECT_EQ(r.files.files["MENU.PRO"].closes, 1);
    expectInvariants(r.profile);
    // Stops at the first file that fails, since the rest would bury its messages.
    if (HasFailure()) break;
  }
}

TEST(ProfileReader, AMillionSetLinesAreAllApplied) {
  std::string content;
  for (int i = 0; i < 1000000; ++i) content += i % 2 ? "SET TIME ON 6\r\n" : "SET BAR1 OFF\r\n";
  // The last line has no line end and must still be applied: it replaces the row 17 that the many
  // "ON 6" lines set with row 2.
  content += "SET TIME ON 2";
  Read r;
  readContent(r, content, 1 << 16);
  ASSERT_EQ(r.outcome.status, ProfileOutcome::Status::read);
  EXPECT_EQ(settingsOf(r.profile),
            defaultsWith({frame(&S::barShown, 1, 0), field(&S::timeRow, 2)}));
  // Without a MENU line the title is the second word of the last line, here TIME.
  EXPECT_EQ(r.profile.title, "TIME");
  // No MENU block ends the reading early, so each byte must have been asked for.
  EXPECT_EQ(r.files.files["MENU.PRO"].delivered, content.size());
}

}  // namespace

// The line end is found sixteen bytes at a time: a CR or a Ctrl-Z at any column, on either
// side of a read's edge, must stop the take and the skip exactly where a byte-by-byte reading
// would.
TEST(ProfileLineReader, StopsAtTheLineEndWhereverItFalls) {
  for (const char stop : {'\r', '\x1a'}) {
    // Going on to 100 puts the line end on both sides of the 80 columns a take reads: found by the
    // take up to there, by the skip beyond.
    for (std::size_t column = 0; column <= 100; ++column) {
      // One byte less and one more than sixteen move the read's edge across the sixteen-byte
      // steps; 64 KiB gives the whole line at once.
      for (std::size_t chunk : {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                                std::size_t{1} << 16}) {
        SCOPED_TRACE(std::string(stop == '\r' ? "CR" : "Ctrl-Z") + " at " + std::to_string(column) +
                     ", reads of " + std::to_string(chunk));
        std::string line;
        // Neighbouring letters differ, so a take that starts or stops one byte off gives a
        // different text.
        for (std::size_t i = 0; i < column; ++i) line += static_cast<char>('A' + i % 26);
        MemoryFiles files;
        // After a Ctrl-Z the same bytes follow as after a CR, so a reader that ran past it would
        // have NEXT to return.
        files.add("P", line + stop + "\nNEXT\r\n", chunk);
        ProfileLineReader file(files);
        ASSERT_TRUE(file.open("P"));
        Text<80> taken;
        ASSERT_TRUE(file.take(80, taken));
        EXPECT_EQ(taken.view(), line.substr(0, 80));
        ASSERT_TRUE(file.skipLine());
        // Counts the characters passed over beyond the take, without the line end: a line of 100
        // gives 20, one of 80 gives 0.
        EXPECT_EQ(file.skipped(), column > 80 ? column - 80 : 0);
        bool end = false;
        ASSERT_TRUE(file.atEnd(end));
        EXPECT_EQ(end, stop == '\x1a');
        // Only a CR has a line after it. Reading NEXT whole shows that the skip passed the LF and
        // nothing more.
        if (stop == '\r') {
          ASSERT_TRUE(file.take(80, taken));
          EXPECT_EQ(taken.view(), "NEXT");
        }
        EXPECT_TRUE(file.close());
      }
    }
  }
}
