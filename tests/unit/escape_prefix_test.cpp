// Esc as a prefix in the menu: the key loop on a real key decoder with the menu's lone-Esc wait,
// keys typed on a timeline. Esc and then x within a second ends the menu, Esc and a digit is an
// F-key, anything else does nothing; a key a slow link splits after its ESC still arrives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/model/console.h"
#include "console/model/screen.h"
#include "shell/escape_prefix.h"
#include "shell/profile.h"
#include "shell/shell.h"
#include "support/fakes.h"
#include "support/timed_keys_host.h"

namespace {

struct Typed {
  long atMs;
  std::string bytes;
};

struct Outcome {
  bool quit = false;
  std::vector<std::string> launched;  // the programs started, in order
  int pageBase = 0;
  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "quit " << o.quit << ", page base " << o.pageBase << ", launched";
  for (const auto& p : o.launched) out << ' ' << p;
  return out;
}

// Types the timeline at the menu and runs its passes until everything typed has been handled.
Outcome runMenu(const std::vector<Typed>& typed) {
  Screen screen;
  TimedKeysHost host(kMenuLoneEscapeWaitMs);
  Console console(screen, host);
  MenuProfile profile;
  for (int i = 1; i <= kEntryCount; ++i) profile.entry(i).program = "prog" + std::to_string(i);
  FakeClock clock;
  FakeStarter starter;
  MenuShell shell(console, profile, clock, starter);
  for (const auto& t : typed) host.type(t.atMs, t.bytes);
  shell.start();
  for (int passes = 0; passes < 1000 && !shell.quitting() && !host.settled(); ++passes)
    shell.pass();
  Outcome o;
  o.quit = shell.quitting();
  for (const auto& call : starter.calls) o.launched.push_back(call.first);
  o.pageBase = profile.pageBase;
  return o;
}

const Outcome kNothing{};
Outcome quit() {
  Outcome o;
  o.quit = true;
  return o;
}
Outcome launched(std::string program) {
  Outcome o;
  o.launched = {program};
  return o;
}
Outcome onPage(int pageBase) {
  Outcome o;
  o.pageBase = pageBase;
  return o;
}
const Outcome kQuit = quit();

TEST(EscapePrefix, TheKeyAfterEscDecidesWithinASecond) {
  struct Case {
    const char* name;
    std::vector<Typed> typed;
    Outcome expected;
  } cases[] = {
      {"Esc x at 0 ms (Alt-X)", {{0, "\x1bx"}}, kQuit},
      {"Esc x at 39 ms", {{0, "\x1b"}, {39, "x"}}, kQuit},
      {"Esc x at 41 ms", {{0, "\x1b"}, {41, "x"}}, kQuit},
      {"Esc x at 300 ms", {{0, "\x1b"}, {300, "x"}}, kQuit},
      {"Esc X at 300 ms", {{0, "\x1b"}, {300, "X"}}, kQuit},
      {"Esc x at 999 ms", {{0, "\x1b"}, {999, "x"}}, kQuit},
      {"Esc x at 1000 ms", {{0, "\x1b"}, {1000, "x"}}, kQuit},
      {"Esc x at 1001 ms", {{0, "\x1b"}, {1001, "x"}}, kNothing},
      {"Esc 1 at 300 ms", {{0, "\x1b"}, {300, "1"}}, launched("prog1")},
      {"Esc 0 at 300 ms", {{0, "\x1b"}, {300, "0"}}, launched("prog10")},
      {"Esc 5 at 999 ms", {{0, "\x1b"}, {999, "5"}}, launched("prog5")},
      {"Esc 1 at 1001 ms", {{0, "\x1b"}, {1001, "1"}}, kNothing},
      {"Alt-1",
       {{0,
         "\x1b"
         "1"}},
       launched("prog1")},
      {"Alt-0",
       {{0,
         "\x1b"
         "0"}},
       launched("prog10")},
      {"Esc y at 300 ms", {{0, "\x1b"}, {300, "y"}}, kNothing},
      {"Alt-Y", {{0, "\x1by"}}, kNothing},
      {"Esc alone", {{0, "\x1b"}}, kNothing},
      {"Esc Esc x, 300 ms apart", {{0, "\x1b"}, {300, "\x1b"}, {600, "x"}}, kNothing},
      {"Esc Esc 1, 300 ms apart", {{0, "\x1b"}, {300, "\x1b"}, {600, "1"}}, kNothing},
      // The second ESC and the x arrive together: the decoder reads them as Alt-X.
      {"Esc, then Alt-X", {{0, "\x1b"}, {300, "\x1bx"}}, kQuit},
      {"Esc a x", {{0, "\x1b"}, {300, "a"}, {400, "x"}}, kNothing},
      {"Esc, a second later Esc x", {{0, "\x1b"}, {1500, "\x1b"}, {1800, "x"}}, kQuit},
      // Alt-x passed on by a multiplexer as the character 0xF8, in UTF-8 and as one byte.
      {"o-slash", {{0, "\xc3\xb8"}}, kNothing},
      {"Esc then o-slash", {{0, "\x1b"}, {300, "\xc3\xb8"}}, kNothing},
      {"Esc then 0xF8", {{0, "\x1b"}, {300, "\xf8"}}, kNothing},
      {"Esc then PgDn acts as PgDn", {{0, "\x1b"}, {300, "\x1b[6~"}, {600, "x"}}, onPage(10)},
      {"PgDn split by 45 ms", {{0, "\x1b"}, {45, "[6~"}}, onPage(10)},
      {"PgDn split by 100 ms", {{0, "\x1b"}, {100, "[6~"}}, onPage(10)},
      {"PgDn split by 240 ms", {{0, "\x1b"}, {240, "[6~"}}, onPage(10)},
      {"F1 split by 45 ms", {{0, "\x1b"}, {45, "OP"}}, launched("prog1")},
      {"F1 split by 100 ms", {{0, "\x1b"}, {100, "OP"}}, launched("prog1")},
      {"F1 split by 240 ms", {{0, "\x1b"}, {240, "OP"}}, launched("prog1")},
  };
  for (const auto& c : cases) EXPECT_EQ(runMenu(c.typed), c.expected) << c.name;
}

}  // namespace
