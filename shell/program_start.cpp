// Program start with posix_spawn. glibc's posix_spawn reports a failed exec through its own
// result (the child shares the parent's memory until the exec), and it does not retry a file
// without a known format through /bin/sh, so a start either runs the named file or gives errno.
#include "shell/program_start.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/model/command_line.h"

extern char** environ;

namespace {

constexpr std::size_t kMaxPath = PosixProgramStarter::kMaxPath;
constexpr std::size_t kMaxTail = PosixProgramStarter::kMaxTail;

// Fixed storage for the path and argv: a tail of n bytes holds at most (n + 1) / 2 arguments,
// each stored with its NUL.
struct ArgumentVector {
  char path[kMaxPath + 1] = {};
  char strings[2 * kMaxTail] = {};
  char* argv[1 + (kMaxTail + 1) / 2 + 1] = {};
};

// Fills args; false when the path is empty.
bool prepare(ArgumentVector& args, std::string_view path, std::string_view parameters) {
  path = path.substr(0, kMaxPath);
  while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
  std::memcpy(args.path, path.data(), path.size());
  args.path[path.size()] = '\0';
  if (args.path[0] == '\0') return false;

  const CommandLine tail(parameters.substr(0, kMaxTail));
  std::size_t count = 0, used = 0;
  args.argv[count++] = args.path;
  for (int i = 1; i <= tail.argumentCount(); ++i) {
    const std::string_view word = tail.argument(i);
    char* stored = args.strings + used;
    std::memcpy(stored, word.data(), word.size());
    stored[word.size()] = '\0';
    used += word.size() + 1;
    args.argv[count++] = stored;
  }
  args.argv[count] = nullptr;
  return true;
}

bool directoryExists(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return true;  // the current directory
  char directory[PATH_MAX];
  const std::size_t length = slash == path ? 1 : static_cast<std::size_t>(slash - path);
  if (length >= sizeof directory) return false;
  std::memcpy(directory, path, length);
  directory[length] = '\0';
  struct stat info {};
  return stat(directory, &info) == 0 && S_ISDIR(info.st_mode);
}

// The terminal's Ctrl-C and Ctrl-\ go to the whole foreground group; while the program runs
// they are its business, and the shell goes on waiting.
class InterruptKeysIgnored {
 public:
  InterruptKeysIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInterrupt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);
  }
  ~InterruptKeysIgnored() {
    sigaction(SIGINT, &oldInterrupt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }
  InterruptKeysIgnored(const InterruptKeysIgnored&) = delete;
  InterruptKeysIgnored& operator=(const InterruptKeysIgnored&) = delete;

 private:
  struct sigaction oldInterrupt_ {};
  struct sigaction oldQuit_ {};
};

// SIGTERM and SIGHUP while the program runs: the shell cannot give the terminal back while the
// program still holds it, so the signal goes on to the program first (with SIGCONT, in case it
// was stopped). A program that is still there kEndGraceSeconds later is killed, so the wait
// always ends. Once the program has been reaped the signal is raised again for the handler that
// was in place before, and the caller ends as it would have without a program running.
constexpr unsigned kEndGraceSeconds = 3;
std::atomic<pid_t> gChild{0};
std::atomic<int> gEndRequest{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

void passEndOn(pid_t child, int sig) {
  kill(child, sig);
  kill(child, SIGCONT);
  alarm(kEndGraceSeconds);
}

void onEndRequest(int sig) {
  const int savedErrno = errno;
  gEndRequest.store(sig);
  if (const pid_t child = gChild.load(); child > 0) passEndOn(child, sig);
  errno = savedErrno;
}

void onGraceOver(int) {
  const int savedErrno = errno;
  if (const pid_t child = gChild.load(); child > 0) kill(child, SIGKILL);
  errno = savedErrno;
}

class EndRequestsPassedOn {
 public:
  EndRequestsPassedOn() {
    gChild.store(0);
    gEndRequest.store(0);
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGHUP);
    action.sa_flags = SA_RESTART;  // the wait goes on until the program is gone
    action.sa_handler = onGraceOver;
    sigaction(SIGALRM, &action, &oldAlarm_);
    action.sa_handler = onEndRequest;
    for (int i = 0; i < 2; ++i) {
      // A signal the caller ignores (nohup) stays ignored: it ends nothing.
      sigaction(kSignals[i], nullptr, &old_[i]);
      if (old_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &action, nullptr);
    }
  }
  ~EndRequestsPassedOn() {
    alarm(0);
    gChild.store(0);
    sigaction(SIGALRM, &oldAlarm_, nullptr);
    for (int i = 0; i < 2; ++i) sigaction(kSignals[i], &old_[i], nullptr);
    if (const int sig = gEndRequest.exchange(0)) raise(sig);
  }
  EndRequestsPassedOn(const EndRequestsPassedOn&) = delete;
  EndRequestsPassedOn& operator=(const EndRequestsPassedOn&) = delete;

  // From here on a request goes to the program; one that came before goes now.
  void watch(pid_t child) {
    gChild.store(child);
    if (const int sig = gEndRequest.load()) passEndOn(child, sig);
  }

 private:
  static constexpr int kSignals[2] = {SIGTERM, SIGHUP};
  struct sigaction old_[2]{};
  struct sigaction oldAlarm_ {};
};

}  // namespace

std::int16_t launchErrorFor(int error, const char* path) {
  switch (error) {
    case ENOENT:
      return directoryExists(path) ? 2 : 3;
    case ENOTDIR:
      return 3;
    case ENOMEM:
    case E2BIG:
      return 8;
    case EACCES:
    case EPERM:
      return 5;
    case ENOEXEC:
      return 11;
    default:
      // The errno itself, unless it would read as one of the numbers above.
      if (error <= 0 || error > 255) return 1;
      if (error == 2 || error == 3 || error == 5 || error == 8 || error == 11) return 1;
      return static_cast<std::int16_t>(error);
  }
}

std::int16_t PosixProgramStarter::runProgram(std::string_view path, std::string_view parameters) {
  ArgumentVector args;
  if (!prepare(args, path, parameters)) return 2;

  posix_spawnattr_t attributes;
  if (int error = posix_spawnattr_init(&attributes); error != 0)
    return launchErrorFor(error, args.path);
  // Every signal at its default (the ignored interrupt keys above all), none blocked.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  InterruptKeysIgnored ignored;
  EndRequestsPassedOn endRequests;
  pid_t child = -1;
  const int error = posix_spawn(&child, args.path, nullptr, &attributes, args.argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return launchErrorFor(error, args.path);
  endRequests.watch(child);

  // The exit status is the program's own affair; only the reaping matters.
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return 0;
}
