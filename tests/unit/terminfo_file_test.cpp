// The compiled terminfo reader and its search path, against the system's terminfo library (used
// here only, as the reference) and against entries compiled with tic for each test.
#include "console/term/terminfo/terminfo_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "console/term/host/terminal_probe.h"
#include "console/term/terminfo/terminal_caps.h"
#include "console/term/terminfo/terminfo_names.h"
#include "console/term/terminfo/terminfo_path.h"

// Last: the terminfo header defines many short macros.
#include "support/library_terminfo.h"

namespace {

namespace fs = std::filesystem;

// A directory of its own for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/terminfo_test.XXXXXX";
    path_ = mkdtemp(name) ? name : "";
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Compiles terminfo source into dir (made when missing) with tic; -x keeps user-defined
// capabilities.
void compile(const std::string& dir, const std::string& source, bool extended = false) {
  fs::create_directories(dir);
  const std::string file = dir + "/source.ti";
  std::ofstream(file) << source;
  const std::string command =
      std::string("tic ") + (extended ? "-x " : "") + "-o '" + dir + "' '" + file + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  fs::remove(file);
}

std::vector<unsigned char> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::string orAbsent(const char* s) {
  return s == nullptr ? "(absent)" : std::string(s);
}

int stringIndex(const char* name) {
  return terminfoIndex(kTerminfoStrings, name);
}

TEST(TerminfoNames, EveryIndexIsTheLibrarysOwn) {
  const struct {
    const char* section;
    const TerminfoName* table;
    std::size_t count;
    NCURSES_CONST char* const* library;
  } sections[] = {
      {"flags", kTerminfoFlags, std::size(kTerminfoFlags), boolnames},
      {"numbers", kTerminfoNumbers, std::size(kTerminfoNumbers), numnames},
      {"strings", kTerminfoStrings, std::size(kTerminfoStrings), strnames},
  };
  for (const auto& s : sections) {
    for (std::size_t i = 0; i < s.count; ++i) {
      const TerminfoName& row = s.table[i];
      SCOPED_TRACE(std::string(s.section) + " " + std::string(row.name));
      int at = 0;
      while (s.library[at] != nullptr && s.library[at] != row.name) ++at;
      ASSERT_NE(s.library[at], nullptr) << "not a standard capability";
      EXPECT_EQ(row.index, at);
    }
  }
  for (int n = 0; n <= kTerminfoLastFunctionKey; ++n) {
    const std::string name = "kf" + std::to_string(n);
    EXPECT_STREQ(strnames[terminfoFunctionKeyIndex(n)], name.c_str());
  }
  EXPECT_EQ(terminfoFunctionKeyIndex(kTerminfoLastFunctionKey + 1), -1);
  EXPECT_EQ(terminfoIndex(kTerminfoStrings, "XM"), -1);
}

// Every capability the shell reads, as the library and as the reader see it.
void expectSameAsLibrary(const char* term) {
  SCOPED_TRACE(term);
  const LibraryEntry library(term);
  const TerminfoEntry entry(term);
  ASSERT_EQ(entry.loaded(), library.ok());
  if (!library.ok()) return;
  const TerminfoFile& file = entry.file();
  for (const TerminfoName& row : kTerminfoStrings) {
    const std::string name(row.name);
    EXPECT_EQ(orAbsent(file.string(row.index)), orAbsent(LibraryEntry::string(name.c_str())))
        << name;
  }
  for (int n = 0; n <= kTerminfoLastFunctionKey; ++n) {
    const std::string name = "kf" + std::to_string(n);
    EXPECT_EQ(orAbsent(file.string(terminfoFunctionKeyIndex(n))),
              orAbsent(LibraryEntry::string(name.c_str())))
        << name;
  }
  for (const char* name : {"XM", "BD", "Ms", "Tc", "kUP5", "E3"})
    EXPECT_EQ(orAbsent(file.extendedString(name)), orAbsent(LibraryEntry::string(name))) << name;
  for (const TerminfoName& row : kTerminfoNumbers) {
    const int n = tigetnum(std::string(row.name).c_str());
    EXPECT_EQ(file.number(row.index), n < 0 ? -1 : n) << row.name;
  }
  for (const TerminfoName& row : kTerminfoFlags)
    EXPECT_EQ(file.flag(row.index), tigetflag(std::string(row.name).c_str()) > 0) << row.name;
}

TEST(TerminfoFile, EveryInstalledEntryReadsAsTheLibraryReadsIt) {
  std::set<std::string> terms;
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code error;
    for (const auto& item : fs::recursive_directory_iterator(dir, error))
      if (item.is_regular_file() && item.path().parent_path().parent_path() == dir)
        terms.insert(item.path().filename().string());
  }
  EXPECT_GE(terms.size(), 10u) << "few entries installed (ncurses-base)";
  for (const char* common : {"xterm", "xterm-256color", "screen", "tmux-256color", "linux", "vt100",
                             "vt220", "rxvt", "dumb", "ansi"})
    EXPECT_EQ(terms.count(common), 1u) << common;
  for (const std::string& term : terms) expectSameAsLibrary(term.c_str());
  for (const char* unknown : {"no-such-terminal", "", "..", "x/../xterm"})
    expectSameAsLibrary(unknown);
}

constexpr const char* kFixtures = R"(probe-base|base,
	am, xenl, colors#8, cup=\E[%i%p1%d;%p2%dH, setaf=\E[3%p1%dm, el=\E[K$<3>, kf13=\E[1;2P,
	Tc, Xn#5, XM=\E[?1000%?%p1%{1}%=%th%el%;, BD=\E[?2004l, Ms=\E]52;%p1%s;%p2%s\007,
probe-child|child,
	cup@, XM@, use=probe-base,
probe-wide|more colours than 16 bits hold,
	colors#0x10000, pairs#0x10000, bce, cup=\E[%p1%d;%p2%dH,
probe-generic|generic,
	gn, cup=\E[%p1%d;%p2%dH, clear=\E[H\E[J,
probe-hardcopy|hard copy,
	hc, cr=\r,
probe-crafted|strings where numbers belong,
	colors#8, cup=\E[%i%p1%s;%p2%dH, setaf=\E[3%p1%lm, setab=\E[4%p1%dm,
	csr=\E[%p1%:-3s;%p2%dr, cuf=\E[%p1%dC, XM=\E[?1000%p1%s,
)";

TEST(TerminfoFile, CompiledEntriesOfEachFormat) {
  TempDir dir;
  compile(dir.path(), kFixtures);
  TempDir extended;
  compile(extended.path(), kFixtures, true);
  const TerminfoPlaces places{dir.path().c_str(), nullptr, nullptr};
  const TerminfoPlaces withExtended{extended.path().c_str(), nullptr, nullptr};

  {
    const TerminfoEntry base("probe-base", places);
    ASSERT_TRUE(base.loaded());
    const TerminfoFile& f = base.file();
    EXPECT_EQ(f.names(), "probe-base|base");
    EXPECT_STREQ(f.string(stringIndex("cup")), "\x1b[%i%p1%d;%p2%dH");
    EXPECT_STREQ(f.string(stringIndex("el")), "\x1b[K$<3>") << "the reader keeps padding";
    EXPECT_STREQ(f.string(terminfoFunctionKeyIndex(13)), "\x1b[1;2P");
    EXPECT_EQ(f.string(stringIndex("setab")), nullptr);
    EXPECT_EQ(f.string(100000), nullptr);
    EXPECT_EQ(f.string(-1), nullptr);
    EXPECT_EQ(f.number(terminfoIndex(kTerminfoNumbers, "colors")), 8);
    EXPECT_TRUE(f.flag(terminfoIndex(kTerminfoFlags, "am")));
    EXPECT_TRUE(f.flag(terminfoIndex(kTerminfoFlags, "xenl")));
    EXPECT_FALSE(f.flag(terminfoIndex(kTerminfoFlags, "bce")));
    EXPECT_EQ(f.extendedString("XM"), nullptr) << "without -x tic drops user capabilities";
  }
  {
    const TerminfoEntry base("probe-base", withExtended);
    ASSERT_TRUE(base.loaded());
    const TerminfoFile& f = base.file();
    EXPECT_STREQ(f.extendedString("XM"), "\x1b[?1000%?%p1%{1}%=%th%el%;");
    EXPECT_STREQ(f.extendedString("BD"), "\x1b[?2004l");
    EXPECT_STREQ(f.extendedString("Ms"), "\x1b]52;%p1%s;%p2%s\x07");
    EXPECT_EQ(f.extendedString("Tc"), nullptr) << "a flag is no string";
    EXPECT_EQ(f.extendedString("Xn"), nullptr) << "a number is no string";
    EXPECT_EQ(f.extendedString("X"), nullptr);
    EXPECT_STREQ(f.string(stringIndex("cup")), "\x1b[%i%p1%d;%p2%dH");
    const TerminalCaps caps = TerminalCaps::fromTerminfo(base);
    EXPECT_EQ(caps.get(Cap::kEl), "\x1b[K") << "the capability table removes padding";
    EXPECT_EQ(caps.get(Cap::kBd), "\x1b[?2004l");
  }
  for (const TerminfoPlaces* p : {&places, &withExtended}) {
    // Cancelled in the entry, standard and user-defined alike: absent, the rest inherited.
    const TerminfoEntry child("probe-child", *p);
    ASSERT_TRUE(child.loaded());
    EXPECT_EQ(child.file().string(stringIndex("cup")), nullptr);
    EXPECT_EQ(child.file().extendedString("XM"), nullptr);
    EXPECT_STREQ(child.file().string(stringIndex("setaf")), "\x1b[3%p1%dm");
    const TerminalCaps caps = TerminalCaps::fromTerminfo(child);
    EXPECT_FALSE(caps.fromEntry(Cap::kCup));
    EXPECT_EQ(caps.get(Cap::kCup), "\x1b[%i%p1%d;%p2%dH") << "cup keeps its ANSI default";
    EXPECT_FALSE(caps.has(Cap::kXm));
    EXPECT_EQ(caps.colors(), 8);

    // 32-bit numbers (magic 01036).
    const TerminfoEntry wide("probe-wide", *p);
    ASSERT_TRUE(wide.loaded());
    EXPECT_EQ(wide.file().number(terminfoIndex(kTerminfoNumbers, "colors")), 0x10000);
    EXPECT_TRUE(wide.file().flag(terminfoIndex(kTerminfoFlags, "bce")));

    // Formats that would have a number read as a string's address: absent, and what they
    // stood for takes its default or goes without.
    const TerminfoEntry crafted("probe-crafted", *p);
    ASSERT_TRUE(crafted.loaded());
    const TerminalCaps craftedCaps = TerminalCaps::fromTerminfo(crafted);
    EXPECT_FALSE(craftedCaps.fromEntry(Cap::kCup));
    EXPECT_EQ(craftedCaps.cursorTo(2, 3), "\x1b[3;4H");
    EXPECT_EQ(craftedCaps.expand(Cap::kCsr, 0, 24), "") << "no scroll region";
    EXPECT_EQ(craftedCaps.expand(Cap::kXm, 1), "");
    EXPECT_EQ(craftedCaps.expand(Cap::kCuf, 5), "\x1b[5C");
    EXPECT_EQ(craftedCaps.colors(), 0) << "no foreground colours, so none at all";
    EXPECT_EQ(craftedCaps.foreground(1), "");

    // As with the system's library, generic and hard-copy entries are not used.
    EXPECT_FALSE(TerminfoEntry("probe-generic", *p).loaded());
    EXPECT_FALSE(TerminfoEntry("probe-hardcopy", *p).loaded());
    // Nor is such a terminal asked anything at start-up, nor one that cannot move the cursor.
    for (const char* term : {"probe-generic", "probe-hardcopy", "probe-child", "probe-base"}) {
      const TerminfoEntry entry(term, *p);
      EXPECT_EQ(terminalCanAnswer(term, entry, TerminalCaps::fromTerminfo(entry)),
                std::string_view(term) == "probe-base")
          << term;
    }
  }
  EXPECT_EQ(bytesOf(dir / "p/probe-base")[0], 0432 & 0xff);
  EXPECT_EQ(bytesOf(dir / "p/probe-wide")[0], 01036 & 0xff);
}

// Entries whose standard strings are all cancelled: an empty string table after their offsets,
// then (with user-defined capabilities) the extended section.
constexpr const char* kWithoutStrings = R"(probe-noalt|no alternate screen,
	smcup@, rmcup@,
probe-noalt-ext|no alternate screen and user-defined capabilities,
	Tc, Xn#5, BD=\E[?2004l, smcup@, rmcup@,
probe-numbers|a flag and a number only,
	am, colors#8,
)";

TEST(TerminfoFile, EntriesWithoutStringsReadAsTheLibraryReadsThem) {
  TempDir dir;
  compile(dir.path(), kWithoutStrings, true);
  // Set before the library first looks, so that it searches only here.
  ASSERT_EQ(setenv("TERMINFO", dir.path().c_str(), 1), 0);
  for (const char* term : {"probe-noalt", "probe-noalt-ext", "probe-numbers"}) {
    ASSERT_TRUE(LibraryEntry(term).ok()) << term;
    expectSameAsLibrary(term);
  }
  const TerminfoEntry ext("probe-noalt-ext");
  EXPECT_STREQ(ext.file().extendedString("BD"), "\x1b[?2004l");
  unsetenv("TERMINFO");
}

void putShort(std::vector<unsigned char>& b, std::size_t at, int value) {
  b[at] = static_cast<unsigned char>(value & 0xff);
  b[at + 1] = static_cast<unsigned char>((value >> 8) & 0xff);
}

int getShort(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<short>(b[at] | (b[at + 1] << 8));
}

// Where the sections of a well-formed 16-bit entry begin.
struct Sections {
  std::size_t flags, numbers, offsets, table, end, extended;
  explicit Sections(const std::vector<unsigned char>& b) {
    const std::size_t names = getShort(b, 2), flagCount = getShort(b, 4);
    flags = 12 + names;
    numbers = flags + flagCount + ((names + flagCount) % 2);
    offsets = numbers + 2 * getShort(b, 6);
    table = offsets + 2 * getShort(b, 8);
    end = table + getShort(b, 10);
    extended = end + (end % 2);
  }
};

TEST(TerminfoFile, DamagedFilesAreNoEntryAndNeverReadOutside) {
  TempDir dir;
  compile(dir.path(), kFixtures, true);
  const std::vector<unsigned char> good = bytesOf(dir / "p/probe-base");
  ASSERT_GT(good.size(), 100u);
  const Sections at(good);
  ASSERT_LT(at.extended + 10, good.size()) << "the fixture has an extended section";
  const int cup = stringIndex("cup");

  TerminfoFile file;
  ASSERT_TRUE(file.parse(good.data(), good.size()));
  ASSERT_STREQ(file.extendedString("XM"), "\x1b[?1000%?%p1%{1}%=%th%el%;");

  // Cut short anywhere: no entry, except where the standard part ends (with or without its pad
  // byte, or with part of the extended header), which is an entry without user-defined
  // capabilities. Each cut is read from a buffer
  // of its exact length, so any read past it shows under the address sanitizer.
  for (std::size_t size = 0; size < good.size(); ++size) {
    SCOPED_TRACE("cut at " + std::to_string(size));
    const std::vector<unsigned char> cut(good.begin(), good.begin() + size);
    EXPECT_EQ(file.parse(cut.data(), cut.size()), size >= at.end && size < at.extended + 10);
    if (file.loaded()) {
      EXPECT_STREQ(file.string(cup), "\x1b[%i%p1%d;%p2%dH");
      EXPECT_EQ(file.extendedString("XM"), nullptr);
    }
  }

  struct Damage {
    const char* what;
    std::size_t at;
    int value;
    bool entry;  // still an entry
  };
  const Damage damages[] = {
      {"wrong magic", 0, 0x1234, false},
      {"byte-swapped magic", 0, 0x1a01, false},
      {"huge names size", 2, 0x7fff, false},
      {"negative names size", 2, -5, false},
      {"huge flag count", 4, 0x7fff, false},
      {"huge number count", 6, 0x7fff, false},
      {"negative number count", 6, -1, false},
      {"huge string count", 8, 0x7fff, false},
      {"huge string table", 10, 0x7fff, false},
      {"negative string table", 10, -2, false},
      {"cup's offset past the table", at.offsets + 2 * cup, 0x7ff0, true},
      {"cup's offset at the table's end", at.offsets + 2 * cup, getShort(good, 10), true},
      {"cup's offset negative but not -1 or -2", at.offsets + 2 * cup, -300, true},
      {"huge extended flag count", at.extended, 0x7fff, false},
      {"negative extended string count", at.extended + 4, -1, false},
      {"huge extended string count", at.extended + 4, 0x7fff, false},
      {"huge extended table", at.extended + 8, 0x7fff, false},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    std::vector<unsigned char> bad = good;
    putShort(bad, d.at, d.value);
    ASSERT_EQ(file.parse(bad.data(), bad.size()), d.entry);
    EXPECT_EQ(file.string(cup), nullptr);
  }

  // A string table whose last string has lost its NUL: that string is absent, the others stay.
  std::vector<unsigned char> unterminated(good.begin(), good.begin() + at.end);
  unterminated.back() = 'x';
  ASSERT_TRUE(file.parse(unterminated.data(), unterminated.size()));
  EXPECT_STREQ(file.string(cup), "\x1b[%i%p1%d;%p2%dH");
  int absent = 0;
  for (const TerminfoName& row : kTerminfoStrings) absent += file.string(row.index) == nullptr;
  std::vector<unsigned char> whole(good.begin(), good.begin() + at.end);
  ASSERT_TRUE(file.parse(whole.data(), whole.size()));
  int absentWhole = 0;
  for (const TerminfoName& row : kTerminfoStrings) absentWhole += file.string(row.index) == nullptr;
  EXPECT_EQ(absent, absentWhole + 1);

  // User-defined names whose offsets run past the table: not found, nothing read outside.
  std::vector<unsigned char> badNames = good;
  const std::size_t extFlags = getShort(good, at.extended),
                    extNumbers = getShort(good, at.extended + 2),
                    extStrings = getShort(good, at.extended + 4);
  const std::size_t offsets = at.extended + 10 + extFlags + (extFlags % 2) + 2 * extNumbers;
  for (std::size_t i = 0; i < extFlags + extNumbers + extStrings; ++i)
    putShort(badNames, offsets + 2 * extStrings + 2 * i, 0x7000);
  ASSERT_TRUE(file.parse(badNames.data(), badNames.size()));
  EXPECT_EQ(file.extendedString("XM"), nullptr);
  EXPECT_EQ(file.extendedString("BD"), nullptr);
  // And a value offset past the table: that one capability is absent.
  std::vector<unsigned char> badValue = good;
  for (std::size_t i = 0; i < extStrings; ++i) putShort(badValue, offsets + 2 * i, 0x7000);
  ASSERT_TRUE(file.parse(badValue.data(), badValue.size()));
  EXPECT_EQ(file.extendedString("BD"), nullptr);
}

TEST(TerminfoFile, OnlyRegularFilesAreRead) {
  TempDir dir;
  compile(dir.path(), kFixtures);
  TerminfoFile file;
  EXPECT_TRUE(file.load((dir / "p/probe-base").c_str()));
  EXPECT_FALSE(file.load((dir / "p").c_str())) << "a directory";
  EXPECT_FALSE(file.load((dir / "missing").c_str()));
  EXPECT_FALSE(file.loaded());
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_FALSE(file.load((dir / "fifo").c_str())) << "a FIFO (and without waiting for a writer)";
  // A larger file is read as far as an entry can reach (here an empty extended section).
  std::vector<unsigned char> big = bytesOf(dir / "p/probe-base");
  big.resize(2 * TerminfoFile::kMaxSize, 0);
  std::ofstream(dir / "big", std::ios::binary)
      .write(reinterpret_cast<const char*>(big.data()), static_cast<std::streamsize>(big.size()));
  EXPECT_TRUE(file.load((dir / "big").c_str()));
  EXPECT_EQ(file.names(), "probe-base|base");
}

// The colours of name as the system's library finds it with these settings (-1: no entry),
// asked of infocmp in a clean environment, since the library keeps some settings for the life
// of a process.
int libraryColours(const std::string& name, const char* terminfo, const char* home,
                   const char* terminfoDirs) {
  int fds[2];
  if (pipe(fds) != 0) return -2;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    std::string env[3] = {terminfo ? std::string("TERMINFO=") + terminfo : "",
                          home ? std::string("HOME=") + home : "",
                          terminfoDirs ? std::string("TERMINFO_DIRS=") + terminfoDirs : ""};
    std::vector<char*> envp;
    for (std::string& e : env)
      if (!e.empty()) envp.push_back(e.data());
    envp.push_back(nullptr);
    const char* argv[] = {"infocmp", "-1", "-x", name.c_str(), nullptr};
    execve("/usr/bin/infocmp", const_cast<char**>(argv), envp.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, n);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  const std::size_t at = out.find("colors#");
  return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 7);
}

// The standard output of a command run by the shell.
std::string outputOf(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

// One entry name in several places, told apart by its colours.
std::string whereEntry(int colours) {
  return "probe-where|where,\n\tcolors#" + std::to_string(colours) + ", setaf=\\E[3%p1%dm,\n";
}

// The entry in the directories a, b and c below root, with 11, 12 and 13 colours.
void compileWhereEntries(const TempDir& root) {
  compile(root / "a", whereEntry(11));
  compile(root / "b", whereEntry(12));
  compile(root / "c", whereEntry(13));
}

int colours(const TerminfoFile& file) {
  return file.loaded() ? file.number(terminfoIndex(kTerminfoNumbers, "colors")) : -1;
}

TEST(TerminfoPath, SearchOrderIsTheLibrarys) {
  TempDir root;
  compileWhereEntries(root);
  compile(root / "home/.terminfo", whereEntry(14));
  // An xterm of its own: found before the system's only where it is searched first.
  compile(root / "x", "xterm|fake,\n\tcolors#99, setaf=\\E[3%p1%dm,\n");
  fs::create_directories(root / "empty");
  // The hexadecimal form of the first letter is for filesystems that ignore case; here the
  // library does not look there.
  fs::create_directories(root / "hex/70");
  fs::copy_file(root / "a/p/probe-where", root / "hex/70/probe-where");
  // A damaged entry is passed over.
  compile(root / "damaged", whereEntry(16));
  fs::resize_file(root / "damaged/p/probe-where", 20);

  const std::string a = root / "a", b = root / "b", c = root / "c", x = root / "x",
                    home = root / "home", empty = root / "empty", hex = root / "hex",
                    damaged = root / "damaged";
  const std::string nowhere = root / "nowhere";
  // The entry of a written out by infocmp -Q (hexadecimal, base64), whole and damaged.
  const std::string dump = "TERMINFO='" + a + "' infocmp -0 -q ";
  const std::string hexA = outputOf(dump + "-Q1 probe-where"),
                    b64A = outputOf(dump + "-Q2 probe-where");
  ASSERT_EQ(hexA.substr(0, 4), "hex:");
  ASSERT_EQ(b64A.substr(0, 4), "b64:");
  std::string badHex = hexA, badB64 = b64A;
  badHex[20] = 'Z';
  badB64 += "==";
  struct Case {
    const char* term;
    std::string terminfo, home, dirs;  // "-" is unset
    int colours;
  };
  const Case cases[] = {
      {"probe-where", "-", "-", "-", -1},
      {"probe-where", a, "-", "-", 11},
      {"probe-where", a, home, b, 11},
      {"probe-where", "", home, "-", 14},  // an empty TERMINFO counts as unset
      {"probe-where", empty, home, "-", 14},
      {"probe-where", nowhere + ":" + b, "-", "-", 12},  // TERMINFO is a list too
      {"probe-where", "-", home, b, 14},
      {"probe-where", "-", nowhere, b, 12},
      {"probe-where", "-", "", b, 12},
      {"probe-where", "-", a + ":" + home, "-", 11},  // so is HOME/.terminfo
      {"probe-where", "-", "-", b + ":" + c, 12},
      {"probe-where", "-", "-", c + ":" + b, 13},
      {"probe-where", "-", "-", ":" + c, 13},
      {"probe-where", "-", "-", damaged + ":" + c, 13},
      {"probe-where", damaged, "-", b, 12},
      {"probe-where", "-", "-", hex, -1},
      {"probe-where", "-", "-", "\t" + b + "\\\n", 12},  // tabs and line breaks are dropped
      {"probe-where", "-", "-", "", -1},                 // as does an empty TERMINFO_DIRS
      {"probe-where", hexA, "-", "-", 11},
      {"probe-where", b64A, "-", "-", 11},
      {"probe-where", "-", "-", hexA + ":" + c, 11},
      {"probe-where", "-", "-", c + ":" + b64A, 13},
      {"probe-where", badHex, "-", c, 13},
      {"probe-where", badB64, "-", c, 13},
      {"probe-where", hexA + "0", "-", c, 13},
      {"probe-where", hexA + "00", "-", c, 11},  // a byte past the entry is not looked at
      {"probe-where", hexA.substr(0, 30) + "\n\t" + hexA.substr(30), "-", c, 11},
      {"where", hexA, "-", c, 11},   // any name of the entry
      {"xterm", hexA, "-", "-", 8},  // but only those
      {"xterm", "-", "-", "-", 8},
      {"xterm", x, "-", "-", 99},
      {"xterm", "-", "-", b + ":" + x, 99},
      // An empty element is one system directory (/etc/terminfo), not the whole list: x is
      // still searched before the system's xterm in /lib/terminfo.
      {"xterm", "-", "-", b + "::" + x, 99},
      {"xterm", "-", "-", ":" + x, 99},
      {"xterm", "-", "-", x + ":", 99},
      {"xterm", "-", "-", empty, 8},
      // Names that would reach outside the directories.
      {"../a/p/probe-where", "-", "-", b, -1},
      {"p/probe-where", "-", "-", a, -1},
      {".", "-", "-", a, -1},
  };
  for (const Case& k : cases) {
    auto value = [](const std::string& s) { return s == "-" ? nullptr : s.c_str(); };
    SCOPED_TRACE(std::string(k.term) + " TERMINFO=" + k.terminfo + " HOME=" + k.home +
                 " TERMINFO_DIRS=" + k.dirs);
    const TerminfoPlaces places{value(k.terminfo), value(k.home), value(k.dirs)};
    TerminfoFile file;
    const bool found = loadTerminfo(k.term, places, file);
    EXPECT_EQ(found, file.loaded());
    EXPECT_EQ(colours(file), k.colours);
    EXPECT_EQ(colours(file),
              libraryColours(k.term, value(k.terminfo), value(k.home), value(k.dirs)));
  }
}

TEST(TerminfoPath, SystemPlacesComeLast) {
  TempDir root;
  compileWhereEntries(root);
  const std::string a = root / "a", b = root / "b", c = root / "c";
  const struct {
    const char* dirs;
    std::string systemDirs;
    int colours;
  } cases[] = {
      {nullptr, b, 12},
      {"", b, 12},
      {":", b, 13},  // the empty element is the system directory
      {"::", root / "none", 13},
      {nullptr, root / "none:" + b, 12},
      {nullptr, ":" + b, 13},
      {a.c_str(), b, 11},
      {nullptr, root / "none", -1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string("TERMINFO_DIRS=") + (k.dirs ? k.dirs : "(unset)") + " system " +
                 k.systemDirs);
    TerminfoPlaces places{nullptr, nullptr, k.dirs};
    places.systemDirs = k.systemDirs.c_str();
    places.systemDir = c.c_str();
    TerminfoFile file;
    const bool found = loadTerminfo("probe-where", places, file);
    EXPECT_EQ(found, file.loaded());
    EXPECT_EQ(colours(file), k.colours);
  }
}

TEST(TerminfoPath, OverlongNamesAndPathsFindNothing) {
  TempDir root;
  compile(root / "a", "probe-long|long,\n\tcolors#11,\n");
  TerminfoFile file;
  const std::string a = root / "a";
  EXPECT_TRUE(loadTerminfo("probe-long", {a.c_str(), nullptr, nullptr}, file));
  const std::string longName(600, 'p');
  EXPECT_FALSE(loadTerminfo(longName.c_str(), {a.c_str(), nullptr, nullptr}, file));
  const std::string longDir = a + std::string(5000, '/');
  EXPECT_FALSE(loadTerminfo("probe-long", {longDir.c_str(), nullptr, nullptr}, file));
  const std::string longHome(70000, 'h');
  EXPECT_TRUE(loadTerminfo("probe-long", {nullptr, longHome.c_str(), a.c_str()}, file));
}

}  // namespace
