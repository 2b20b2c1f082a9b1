// Program start with posix_spawn. glibc's posix_spawn reports a failed exec through its own
// result (the child shares the parent's memory until the exec), and it does not retry a file
// without a known format through /bin/sh, so a start either runs the named file or gives errno.
#include "shell/host/program_start.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/model/command_line.h"
#include "shell/launch_error.h"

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

// Fills args, splitting the parameters by the word rule; false when the path is empty.
bool prepare(ArgumentVector& args, std::string_view path, std::string_view parameters) {
  path = path.substr(0, kMaxPath);
  while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
  std::memcpy(args.path, path.data(), path.size());
  args.path[path.size()] = '\0';
  if (args.path[0] == '\0') return false;

  const std::string_view tail = parameters.substr(0, kMaxTail);
  std::size_t count = 0, used = 0, at = 0;
  args.argv[count++] = args.path;
  for (std::string_view word; !(word = nextWord(tail, at)).empty();) {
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
  char directory[kMaxPath + 1];
  const std::size_t length = slash == path ? 1 : static_cast<std::size_t>(slash - path);
  if (length >= sizeof directory) return false;
  std::memcpy(directory, path, length);
  directory[length] = '\0';
  struct stat info {};
  return stat(directory, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::int16_t launchErrorFor(int error, const char* path) {
  switch (error) {
    case ENOENT:
      return errorNumber(directoryExists(path) ? LaunchError::kFileNotFound
                                               : LaunchError::kPathNotFound);
    case ENOTDIR:
      return errorNumber(LaunchError::kPathNotFound);
    case ENOMEM:
    case E2BIG:
      return errorNumber(LaunchError::kNotEnoughMemory);
    case EACCES:
    case EPERM:
      return errorNumber(LaunchError::kAccessDenied);
    case ENOEXEC:
      return errorNumber(LaunchError::kBadFormat);
    default:
      // The errno itself, unless it would read as one of the numbers above.
      if (error <= 0 || error > 255 || launchErrorText(error) != nullptr) return 1;
      return static_cast<std::int16_t>(error);
  }
}

std::int16_t PosixProgramStarter::runProgram(std::string_view path, std::string_view parameters) {
  end_ = {};
  ArgumentVector args;
  if (!prepare(args, path, parameters)) return errorNumber(LaunchError::kFileNotFound);

  posix_spawnattr_t attributes;
  if (int error = posix_spawnattr_init(&attributes); error != 0)
    return launchErrorFor(error, args.path);
  // Every signal at its default, none blocked, and a process group of its own: the job that
  // the watch makes the terminal's foreground, so that the keyboard's signals reach it and not
  // the shell, and an end signal can be passed to everything it started.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  // Descriptors 0, 1 and 2 only: whatever else the shell's caller left open stays out of it.
  posix_spawn_file_actions_t actions;
  if (int error = posix_spawn_file_actions_init(&actions); error != 0) {
    posix_spawnattr_destroy(&attributes);
    return launchErrorFor(error, args.path);
  }
  // The terminal goes to the program's group in the child, before the descriptors above 2 close
  // (the terminal may be one of them) and before the program can touch it.
  if (terminal_ >= 0 && tcgetpgrp(terminal_) == getpgrp())
    posix_spawn_file_actions_addtcsetpgrp_np(&actions, terminal_);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  pid_t child = -1;
  int error = watch_.readyToStart();
  if (error == 0) error = posix_spawn(&child, args.path, &actions, &attributes, args.argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return launchErrorFor(error, args.path);
  // The exit status is not the launch's affair; it is kept for the pause after the program.
  end_ = watch_.waitForJob(child);
  return 0;
}
