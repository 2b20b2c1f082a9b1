// The program files on this machine: stat and access for the file and its #! interpreter, and
// the first bytes of the file for what kind of program it is.
#include "shell/host/system_program_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "shell/host/program_start.h"

namespace {

// The first bytes of a file, as many as fit; empty when it cannot be read.
std::string fileStart(const char* path, std::size_t size) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {};
  std::string bytes(size, '\0');
  long n;
  do {
    n = ::read(fd, bytes.data(), size);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

bool readable(const char* path) {
  return ::access(path, R_OK) == 0;
}

}  // namespace

std::string SystemProgramFiles::scriptInterpreter(const char* path) {
  // The kernel reads at most this much of a #! line.
  const std::string start = fileStart(path, 256);
  if (!start.starts_with("#!")) return {};
  std::size_t from = 2;
  while (from < start.size() && (start[from] == ' ' || start[from] == '\t')) ++from;
  std::size_t to = from;
  while (to < start.size() && start[to] != ' ' && start[to] != '\t' && start[to] != '\n') ++to;
  return start.substr(from, to - from);
}

std::int16_t SystemProgramFiles::launchError(const char* path) {
  struct stat info {};
  if (::stat(path, &info) != 0) return launchErrorFor(errno, path);
  if (!S_ISREG(info.st_mode) || ::access(path, X_OK) != 0) return launchErrorFor(EACCES, path);
  // What is inside decides the rest; a file that cannot be read is left to the start.
  if (!readable(path)) return 0;
  const std::string start = fileStart(path, 4);
  if (start.starts_with("\x7F"
                        "ELF"))
    return 0;
  if (!start.starts_with("#!")) return launchErrorFor(ENOEXEC, path);
  const std::string interpreter = scriptInterpreter(path);
  if (interpreter.empty()) return launchErrorFor(ENOENT, path);
  struct stat used {};
  if (::stat(interpreter.c_str(), &used) != 0)
    return launchErrorFor(errno == ENOTDIR ? ENOENT : errno, path);
  if (!S_ISREG(used.st_mode) || ::access(interpreter.c_str(), X_OK) != 0)
    return launchErrorFor(EACCES, path);
  return 0;
}

std::string SystemProgramFiles::onPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  const std::string_view directories(path);
  for (std::size_t from = 0; from <= directories.size();) {
    std::size_t to = directories.find(':', from);
    if (to == std::string_view::npos) to = directories.size();
    // An empty element is the current directory, where the program was looked for already.
    if (to > from) {
      std::string candidate(directories.substr(from, to - from));
      candidate += '/';
      candidate += name;
      if (launchError(candidate.c_str()) == 0) return candidate;
    }
    from = to + 1;
  }
  return {};
}
