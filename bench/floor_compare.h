// What the benchmarks that set the shell beside the floor program share: instruction counts
// under callgrind, the bench profile, and the floor's frames drawn from the shell's.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench_figures.h"
#include "pty_shell.h"

// The instructions counted in a callgrind output file, or -1.
inline double callgrindTotal(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  double total = -1;
  while (std::getline(in, line))
    if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
      total = std::atof(line.c_str() + line.find(':') + 1);
  return total;
}

// The instructions of a run under callgrind, one figure per part: the run waits for its first
// frame and 300 ms of quiet, then `rounds` times PgDn (or no key when pressKeys is false) and
// 150 ms of quiet, and ends with Alt-X. A dumpBefore function (a callgrind pattern) ends a part
// each time it is entered; without one the run is one part. dir holds callgrind's files while it
// runs; none when the run failed.
inline std::vector<double> callgrindParts(const std::vector<std::string>& program, int rounds,
                                          bool pressKeys, const std::string& dumpBefore,
                                          const std::string& dir) {
  const std::string out = dir + "/callgrind.out";
  std::vector<std::string> argv = {"/usr/bin/valgrind", "--tool=callgrind", "-q",
                                   "--callgrind-out-file=" + out};
  if (!dumpBefore.empty()) argv.push_back("--dump-before=" + dumpBefore);
  argv.insert(argv.end(), program.begin(), program.end());
  PtyRun run;
  if (!run.start(argv) || !run.readUntilText(kKeyHelp, 60000)) return {};
  run.settle(300);
  for (int i = 0; i < rounds; ++i) {
    if (pressKeys) run.send(kPageDown);
    run.settle(150);
  }
  if (!run.finish()) return {};
  // Parts dumped on the way are out.1, out.2, ...; the last is out itself.
  std::vector<std::string> files;
  for (int part = 1; access((out + "." + std::to_string(part)).c_str(), F_OK) == 0; ++part)
    files.push_back(out + "." + std::to_string(part));
  files.push_back(out);
  std::vector<double> parts;
  for (const std::string& file : files) {
    parts.push_back(callgrindTotal(file));
    std::remove(file.c_str());
  }
  return parts;
}

// Instructions of a whole run under callgrind (none when the run failed): a start that ends at
// Alt-X at once, or one with PgDn turns first.
inline std::optional<double> callgrindInstructions(const std::vector<std::string>& program,
                                                   int turns, const std::string& dir) {
  const std::vector<double> parts = callgrindParts(program, turns, true, "", dir);
  if (parts.empty() || parts.back() < 0) return std::nullopt;
  return parts.back();
}

// Thirty entries whose names differ from page to page.
inline std::string benchProfile() {
  std::string p = "MENU Bench\r\n";
  for (int i = 1; i <= 30; ++i)
    p += padded("Entry number " + std::to_string(i), 20) + padded("/bin/true", 40) +
         padded("--entry " + std::to_string(i), 20) + "\r\n";
  return p;
}

// The floor draws what the shell draws: the shell's first frame on profile and its turns to pages
// 1, 2 and 0, written to files in dir, for floor_menu's command line; none when the shell failed.
inline std::vector<std::string> floorFrames(const std::string& shell, const std::string& profile,
                                            const std::string& dir) {
  std::vector<std::string> frames = {dir + "/frame", dir + "/page1", dir + "/page2",
                                     dir + "/page0"};
  PtyRun run;
  if (!run.start({shell, profile}) || !run.readUntilText(kKeyHelp, 5000)) return {};
  run.settle(30);
  std::size_t from = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (i > 0) {
      run.send(kPageDown);
      run.settle(30);
    }
    writeFile(frames[i], std::string_view(run.output()).substr(from));
    from = run.output().size();
  }
  run.finish();
  return frames;
}

// The files a comparison bench works with, in a new folder /tmp/NAME.XXXXXX: the bench profile,
// and the floor's frames drawn from the shell's on it. They go with the folder at the end.
struct FloorFiles {
  std::string dir, profile;
  std::vector<std::string> frames;

  // False when the folder, the profile or the frames could not be made.
  bool make(const std::string& shell, const std::string& name) {
    std::string folder = "/tmp/" + name + ".XXXXXX";
    if (!mkdtemp(folder.data())) return false;
    dir = folder;
    profile = dir + "/bench.pro";
    if (!writeFile(profile, benchProfile())) return false;
    frames = floorFrames(shell, profile, dir);
    return !frames.empty();
  }
  ~FloorFiles() {
    for (const std::string& f : frames) std::remove(f.c_str());
    if (!profile.empty()) std::remove(profile.c_str());
    if (!dir.empty()) rmdir(dir.c_str());
  }
  // The floor's command line: floor_menu and its frame files.
  std::vector<std::string> floorArgv(const std::string& floor) const {
    return {floor, frames[0], frames[1], frames[2], frames[3]};
  }
};
