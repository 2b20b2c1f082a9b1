// param_demo: shows the parameters it was started with and waits for a key, which it leaves in
// the terminal's input queue for the program that reads the keyboard next.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/model/console.h"
#include "console/model/screen.h"
#include "console/term/host/terminal_host.h"
#include "demo/param_demo.h"

namespace {

constexpr char kHelp[] =
    "Usage: param_demo [PARAMETER]...\n"
    "Clear the screen, show each parameter received, one line each, and wait for a key,\n"
    "which is left waiting for the program that reads the keyboard next.\n"
    "\n"
    "      --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "--help and --version count only as the one and only argument; in any other command\n"
    "line they are parameters like the rest. Full documentation: man param_demo.\n";

constexpr char kVersion[] = "param_demo " MENU_VERSION "\n";

int printed(const char* text) {
  std::fputs(text, stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "param_demo: write error on standard output\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return printed(kHelp);
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return printed(kVersion);
  // The state lives for the whole run, in static storage rather than on the stack: a page of it
  // that the run never uses is never touched.
  static Screen screen;  // the starting attribute: light grey on black
  static TerminalHost host;
  // The host keeps its own copy of the options.
  const TerminalOptions options{.leaveKeysQueued = true,
                                .term = std::getenv("TERM"),
                                .glyphs = GlyphTable::forEnvironmentLocale(),
                                .utf8WhereTheTerminalDecodesIt = GlyphTable::environmentLocaleIsC(),
                                .menuMouse = std::getenv("MENU_MOUSE"),
                                .terminfoPlaces = TerminfoPlaces::fromEnvironment()};
  if (const HostError error = host.start(STDIN_FILENO, STDOUT_FILENO, options)) {
    std::fprintf(stderr, "param_demo: %s\n", error.reason);
    return 1;
  }
  Console console(screen, host);
  showParameters(console, Parameters(argc, argv));
  waitForAnyKey(console);
  // The one place the process ends: the console hands its end up to here.
  return host.finish(console.endProgram(0));
}
