// param_demo: shows the parameters it was started with and waits for a key, which it leaves in
// the terminal's input queue for the program that reads the keyboard next.
#include <unistd.h>

#include <cstdio>

#include "console/model/command_line.h"
#include "console/model/console.h"
#include "console/model/screen.h"
#include "console/term/terminal_host.h"
#include "demo/param_demo.h"

int main(int argc, char** argv) {
  Screen screen;  // the starting attribute: light grey on black
  TerminalHost host;
  TerminalOptions options;
  options.leaveKeysQueued = true;
  if (const char* error = host.start(STDIN_FILENO, STDOUT_FILENO, options)) {
    std::fprintf(stderr, "param_demo: %s\n", error);
    return 1;
  }
  Console console(screen, host);
  static const CommandLine commandLine(argc, argv);
  showParameters(console, commandLine);
  waitForAnyKey(console);
  console.endProgram(0);
}
