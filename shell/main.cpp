// menu_shell: reads the menu profile, paints the menu and runs the entries chosen by F1 to F10
// until ALT-X.
#include <unistd.h>

#include <cstdio>

#include "console/model/command_line.h"
#include "console/model/console.h"
#include "console/model/screen.h"
#include "console/term/terminal_host.h"
#include "shell/clock.h"
#include "shell/launch.h"
#include "shell/profile.h"
#include "shell/profile_files.h"
#include "shell/profile_reader.h"
#include "shell/program_start.h"
#include "shell/shell.h"

namespace {

// The shell's state lives for the whole run.
MenuProfile profile;

}  // namespace

int main(int argc, char** argv) {
  Screen screen;
  TerminalHost host;
  if (const char* error = host.start(STDIN_FILENO, STDOUT_FILENO)) {
    std::fprintf(stderr, "menu_shell: %s\n", error);
    return 1;
  }
  Console console(screen, host);

  const CommandLine commandLine(argc, argv);
  SystemProfileFiles files;
  const ProfileOutcome outcome = readProfile(profile, commandLine, files);
  if (outcome.status == ProfileOutcome::Status::openFailed) {
    showOpenFailure(console, outcome.name);
    console.endProgram(0);
  }
  if (outcome.status == ProfileOutcome::Status::readFailed) {
    host.restoreTerminal();
    const Text<40> report = runtimeErrorReport(outcome.failure);
    std::fwrite(report.view().data(), 1, report.size(), stdout);
    std::fflush(stdout);
    return runtimeErrorNumber(outcome.failure.error);
  }

  SystemClock clock;
  PosixProgramStarter starter;
  MenuShell shell(console, profile, clock, starter);
  shell.start();
  shell.run();
  console.endProgram(0);
}
