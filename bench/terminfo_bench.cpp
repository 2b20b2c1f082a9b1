// terminfo_bench: what reading the terminal's terminfo entry costs at start-up, the shell's own
// reader beside the system library's setupterm with a lookup of the same capabilities, for a
// few common entries. Medians of interleaved runs in one process (the files stay cached, as
// they mostly are when a terminal starts the shell). Prints figures; asserts nothing.
//
// Use: terminfo_bench [TERM...]   (default: xterm-256color linux screen vt100)
#include <cstdio>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "console/term/input/key_decoder.h"
#include "console/term/input/terminfo_keys.h"
#include "console/term/terminfo/terminal_caps.h"
#include "console/term/terminfo/terminfo_names.h"

// Last: the terminfo header defines many short macros.
#include <term.h>

namespace {

constexpr int kRuns = 2000;

// The library's way: load the entry, look up each capability the shell reads by name.
Nanos libraryLoad(const char* term, const std::vector<std::string>& names) {
  const Nanos t0 = now();
  int status = 0;
  if (setupterm(term, -1, &status) == 0) {
    for (const std::string& name : names) (void)tigetstr(name.c_str());
    (void)tigetnum("colors");
    (void)tigetflag("am");
    (void)tigetflag("xenl");
    (void)tigetflag("bce");
    del_curterm(cur_term);
  }
  return now() - t0;
}

Nanos ownLoad(const char* term) {
  const Nanos t0 = now();
  const TerminfoEntry entry(term);
  const TerminalCaps caps = TerminalCaps::fromTerminfo(entry);
  KeyDecoder decoder(30);
  addTerminfoKeys(entry, decoder);
  return now() - t0;
}

// The shell's reader, with the same lookups by index.
Nanos ownLookups(const char* term, const std::vector<int>& indices) {
  const Nanos t0 = now();
  const TerminfoEntry entry(term);
  const TerminfoFile& file = entry.file();
  for (int index : indices) (void)file.string(index);
  (void)file.extendedString("XM");
  (void)file.extendedString("BD");
  (void)file.number(terminfoIndex(kTerminfoNumbers, "colors"));
  for (const TerminfoName& row : kTerminfoFlags) (void)file.flag(row.index);
  return now() - t0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> terms(argv + 1, argv + argc);
  if (terms.empty()) terms = {"xterm-256color", "linux", "screen", "vt100"};
  std::vector<std::string> names;
  std::vector<int> indices;
  for (const TerminfoName& row : kTerminfoStrings) {
    names.emplace_back(row.name);
    indices.push_back(row.index);
  }
  for (int n = 11; n <= kTerminfoLastFunctionKey; ++n) {
    names.push_back("kf" + std::to_string(n));
    indices.push_back(terminfoFunctionKeyIndex(n));
  }
  names.insert(names.end(), {"XM", "BD"});

  std::printf("%-16s %22s %22s %22s\n", "TERM (medians)", "setupterm + lookups",
              "own read + lookups", "own read, caps, keys");
  for (const char* term : terms) {
    std::vector<Nanos> library, lookups, own;
    for (int i = 0; i < kRuns; ++i) {
      library.push_back(libraryLoad(term, names));
      lookups.push_back(ownLookups(term, indices));
      own.push_back(ownLoad(term));
    }
    std::printf("%-16s %19.1f us %19.1f us %19.1f us\n", term, median(library) / 1e3,
                median(lookups) / 1e3, median(own) / 1e3);
  }
  return 0;
}
