// The machine's program files: what a start of each kind of file would report, found out
// without starting it, over files made in a temporary folder.
#include "shell/host/system_program_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace {

TEST(SystemProgramFiles, TellsWhatAStartWouldReport) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("system_program_files_test." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // A file of the folder with that content and mode.
  const auto file = [&dir](const char* name, const std::string& content, mode_t mode) {
    const std::string path = (dir / name).string();
    std::ofstream(path) << content;
    chmod(path.c_str(), mode);
    return path;
  };
  const std::string plain = file("plain", "text\n", 0644);
  const std::string script = file("script", "#!/bin/sh\n", 0755);
  const std::string text = file("text", "echo hello\n", 0755);
  const std::string empty = file("empty", "", 0755);
  const std::string lost = file("lost", "#! /no/such/interpreter -x\n", 0755);
  const std::string byPlain = file("by-plain", "#!" + plain + "\n", 0755);

  SystemProgramFiles programs;
  const std::pair<std::string, std::int16_t> cases[] = {
      {script, 0},
      {"/bin/sh", 0},
      {text, 11},
      {empty, 11},
      {lost, 2},
      {byPlain, 5},
      {(dir / "missing").string(), 2},
      {(dir / "no/such/dir/x").string(), 3},
      {plain + "/x", 3},
      {plain, 5},
      {dir.string(), 5},
  };
  for (const auto& [path, error] : cases)
    EXPECT_EQ(programs.launchError(path.c_str()), error) << path;
  EXPECT_EQ(programs.scriptInterpreter(lost.c_str()), "/no/such/interpreter");
  EXPECT_EQ(programs.scriptInterpreter(text.c_str()), "");
  EXPECT_EQ(programs.scriptInterpreter("/bin/sh"), "");
  std::filesystem::remove_all(dir);
}

}  // namespace
