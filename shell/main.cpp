// menu_shell: reads the menu profile, paints the menu and runs the entries chosen by F1 to F10
// until ALT-X. As its first argument --help, --version, --check, --print and --import are
// options, which need no terminal; any other first argument names the profile.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "console/model/command_line.h"
#include "console/model/console.h"
#include "console/model/cp437.h"
#include "console/model/screen.h"
#include "console/term/host/terminal_host.h"
#include "console/term/output/screen_text.h"
#include "console/term/terminfo/terminal_caps.h"
#include "console/term/terminfo/terminfo_path.h"
#include "shell/escape_prefix.h"
#include "shell/first_screen.h"
#include "shell/hit_map.h"
#include "shell/host/import_command.h"
#include "shell/host/program_start.h"
#include "shell/host/system_clock.h"
#include "shell/host/system_profile_files.h"
#include "shell/host/system_program_files.h"
#include "shell/launch.h"
#include "shell/open_failure.h"
#include "shell/printable_name.h"
#include "shell/profile.h"
#include "shell/profile_check.h"
#include "shell/profile_choice.h"
#include "shell/profile_reader.h"
#include "shell/runtime_error.h"
#include "shell/shell.h"

// The folder of the system's profiles is a build setting.
#ifndef MENU_SYSTEM_PROFILE_DIR
#define MENU_SYSTEM_PROFILE_DIR "/etc/menu-shell"
#endif

namespace {

constexpr char kHelp[] =
    "Usage: menu_shell [PROFILE]\n"
    "  or:  menu_shell --check [PROFILE]\n"
    "  or:  menu_shell --print [PROFILE]\n"
    "  or:  menu_shell --import [FILE]\n"
    "Show the program menu of PROFILE full-screen and run its entries. Without PROFILE\n"
    "the profile is $MENU_PROFILE when that is set and not empty, else MENU.PRO; a login\n"
    "shell reads " MENU_SYSTEM_PROFILE_DIR "/$USER.PRO or " MENU_SYSTEM_PROFILE_DIR
    "/MENU.PRO first,\n"
    "where they exist, and so does --check.\n"
    "\n"
    "  F1 to F10     run the program of the entry beside the key\n"
    "  PgUp, PgDn    previous or next page of ten entries\n"
    "  Alt-X         end the menu\n"
    "  Esc x         Esc, then x within a second: end the menu as Alt-X does, where\n"
    "                Alt-x does not reach it (tmux or screen in a stock xterm)\n"
    "  Esc 1 .. Esc 0  Esc, then a digit within a second: F1 to F10, as Alt-1 to\n"
    "                Alt-0 are, for keyboards without function keys\n"
    "\n"
    "      --check   read PROFILE as the menu would and say what each line does, as\n"
    "                FILE:LINE: note: and FILE:LINE: warning: lines; exit status 0 when\n"
    "                nothing was ignored or suspicious, 1 after a warning, 2 when the\n"
    "                profile cannot be opened or read\n"
    "      --print   write the menu's first screen to standard output as text, with\n"
    "                colours when standard output is a terminal and NO_COLOR is unset\n"
    "                or empty\n"
    "      --import  convert FILE (or standard input), written with LF or CR LF line\n"
    "                ends, in UTF-8 or code page 437, entries in their columns or as\n"
    "                name<TAB>program<TAB>parameters, into the profile the menu reads,\n"
    "                on standard output, the program and parameter fields as written;\n"
    "                exit status 1 when a character or a field did not fit or --check\n"
    "                would warn of the result (said on standard error), 2 when FILE\n"
    "                cannot be read\n"
    "      --help    display this help and exit\n"
    "      --version output version information and exit\n"
    "\n"
    "--help and --version count only as the one argument, the other options only as\n"
    "the first; a profile with such a name is reached as ./--help and the like.\n"
    "Full documentation: man menu_shell, and man 5 menu.pro for the profile.\n";

constexpr char kVersion[] = "menu_shell " MENU_VERSION "\n";

constexpr int kTrouble = 2;

// The status, or trouble when standard output could not take what was written.
int flushed(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "menu_shell: write error on standard output\n");
  return kTrouble;
}

int usageError(const char* message) {
  std::fprintf(stderr, "menu_shell: %s\nTry 'menu_shell --help' for more information.\n", message);
  return kTrouble;
}

class StandardOutput : public CheckOutput {
 public:
  void line(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
  }
};

// The profile is read with the terminal already raw: an end signal or the interrupt key stops
// the reading between buffer fills, however large the file.
class StopOnEnd : public ReadStop {
 public:
  explicit StopOnEnd(TerminalHost& host) : host_(host) {}
  bool stopReading() override { return host_.endPending() || host_.interruptPending(); }

 private:
  TerminalHost& host_;
};

// The system's profiles of the user running the program.
LoginProfiles loginProfiles() {
  return {MENU_SYSTEM_PROFILE_DIR, std::getenv("USER")};
}

// The profile named after the option, chosen by the rule of the shell's own command line; a
// login shell's rule with `login`.
ProfileChoice afterOption(int argc, char** argv, ProfileOpener& files,
                          const LoginProfiles* login = nullptr) {
  const CommandLine arguments(argc - 1, argv + 1);
  return chooseProfile(arguments, std::getenv(kProfileVariable), login, files);
}

// With no profile named the check looks at what a login shell would read, the profile a kiosk
// user gets, and says which that is.
int runCheck(int argc, char** argv) {
  if (argc > 3) return usageError("--check takes one profile at most");
  SystemProfileFiles files;
  SystemProgramFiles programs;
  StandardOutput out;
  const LoginProfiles login = loginProfiles();
  const ProfileChoice choice = afterOption(argc, argv, files, &login);
  const int status = checkProfile(choice.name, files, programs, GlyphTable::utf8(), out,
                                  describeChoice(choice, login));
  return flushed(status);
}

int runPrint(int argc, char** argv) {
  if (argc > 3) return usageError("--print takes one profile at most");
  SystemProfileFiles files;
  const ProfileChoice choice = afterOption(argc, argv, files);
  // The profile and the screen are on the heap: off the stack, and out of the static storage
  // every run of the shell has.
  const auto profile = std::make_unique<MenuProfile>();
  const ProfileOutcome outcome = readProfile(*profile, choice.name, files);
  if (outcome.status == ProfileOutcome::Status::openFailed) {
    std::fprintf(stderr, "Error opening menu profile %s\n", printableName(outcome.name).c_str());
    return kTrouble;
  }
  if (outcome.status == ProfileOutcome::Status::readFailed) {
    const Text<40> report = runtimeErrorReport(outcome.failure);
    std::fwrite(report.view().data(), 1, report.size(), stderr);
    return kTrouble;
  }
  SystemClock systemClock;
  FixedClock clock(systemClock);
  const auto screen = std::make_unique<Screen>();
  paintFirstScreen(*screen, *profile, clock);

  const char* noColor = std::getenv("NO_COLOR");
  const bool colours = isatty(STDOUT_FILENO) && (noColor == nullptr || *noColor == '\0');
  std::string text;
  if (colours) {
    // The entry and the table (2 KB) are made on the heap: as locals they would be in main's
    // frame, where this is inlined, under the deepest calls of every session.
    const auto entry = std::make_unique<const TerminfoEntry>(std::getenv("TERM"),
                                                             TerminfoPlaces::fromEnvironment());
    const auto caps = std::make_unique<const TerminalCaps>(*entry);
    appendScreenText(*screen, GlyphTable::utf8(), caps.get(), text);
  } else {
    appendScreenText(*screen, GlyphTable::utf8(), nullptr, text);
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  return flushed(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return flushed(0);
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(kVersion, stdout);
    return flushed(0);
  }
  if (argc >= 2 && std::strcmp(argv[1], "--check") == 0) return runCheck(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--print") == 0) return runPrint(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--import") == 0) return runImport(argc, argv);

  // The one place the process ends: every layer below hands its end up to here.
  // The shell's state lives for the whole run, in static storage rather than on the stack: a
  // page of it that the session never uses is never touched.
  static MenuProfile profile;
  static Screen screen;
  static TerminalHost host;
  // The host keeps its own copy of the options.
  const TerminalOptions options{.term = std::getenv("TERM"),
                                .glyphs = GlyphTable::forEnvironmentLocale(),
                                .loneEscapeWaitMs = kMenuLoneEscapeWaitMs,
                                .utf8WhereTheTerminalDecodesIt = GlyphTable::environmentLocaleIsC(),
                                .menuMouse = std::getenv("MENU_MOUSE"),
                                .terminfoPlaces = TerminfoPlaces::fromEnvironment()};
  // The clock's time zone is read before the terminal's entry: libc reads the zone's file
  // through a 4 KB buffer that it gives back at once, and the entry's bytes can then take that
  // heap space. Read at the first clock, the buffer would go above the entry's freed bytes and
  // the capability strings; with a large entry (xterm-256color's) that is a page further up.
  tzset();
  if (const HostError error = host.start(STDIN_FILENO, STDOUT_FILENO, options)) {
    std::fprintf(stderr, "menu_shell: %s\n", error.reason);
    return 1;
  }
  Console console(screen, host);

  StopOnEnd stop(host);
  SystemProfileFiles files(&stop);
  // login, su - and sshd start a login shell with a '-' before its name.
  const LoginProfiles login = loginProfiles();
  const bool loginShell = argc > 0 && argv[0] != nullptr && argv[0][0] == '-';
  static const CommandLine arguments(argc, argv);
  static const ProfileChoice choice =
      chooseProfile(arguments, std::getenv(kProfileVariable), loginShell ? &login : nullptr, files);
  static const ProfileOutcome outcome = readProfile(profile, choice.name, files);
  if (host.endPending()) return host.finish(host.pendingEnd());
  // A failure, told by its error number as the run-time error report tells one.
  if (outcome.status == ProfileOutcome::Status::openFailed) {
    showOpenFailure(console, outcome.name);
    return host.finish(console.endProgram(runtimeErrorNumber(outcome.failure.error)));
  }
  if (outcome.status == ProfileOutcome::Status::readFailed) {
    host.restoreTerminal();
    const Text<40> report = runtimeErrorReport(outcome.failure);
    std::fwrite(report.view().data(), 1, report.size(), stdout);
    std::fflush(stdout);
    return runtimeErrorNumber(outcome.failure.error);
  }

  SystemClock clock;
  static PosixProgramStarter starter(host, host.ownsTerminal() ? STDIN_FILENO : -1);
  static MenuShell shell(console, profile, clock, starter);
  // Only the menu takes clicks: they stand for the keys whose texts they land on.
  const MenuHitMap hitMap(shell.screen());
  host.usePointer(&hitMap);
  shell.start();
  return host.finish(shell.run());
}
