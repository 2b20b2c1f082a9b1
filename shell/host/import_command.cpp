#include "shell/host/import_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/host/system_program_files.h"
#include "shell/import_input.h"
#include "shell/printable_name.h"
#include "shell/profile_import.h"

namespace {

class StandardError : public CheckOutput {
 public:
  void line(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
};

int cannotRead(const std::string& name, int error) {
  std::fprintf(stderr, "menu_shell: %s: cannot be read: %s\n", name.c_str(), std::strerror(error));
  return kImportUnreadable;
}

int refused(const std::string& name, const char* why) {
  std::fprintf(stderr, "menu_shell: %s: %s\n", name.c_str(), why);
  return kImportUnreadable;
}

constexpr const char* kTooLarge =
    "larger than 1 MiB (1048576 bytes), which no profile needs: not imported";
static_assert(kImportLimit == 1048576, "the message says the limit");
constexpr const char* kNotAFile = "not a regular file or a pipe: not imported";

// Opens the file to import: non-blocking, so that naming a terminal or a device cannot hang the
// open. A pipe is opened again, blocking, so that its reads wait for a writer that has not come
// yet; the first descriptor is kept until then, so that a writer that came never finds the pipe
// without a reader.
int openToImport(const char* name, const std::string& shown, int& status) {
  const int probe = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (probe < 0) {
    status = cannotRead(shown, errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(probe, &st) != 0) st.st_mode = 0;
  int fd = probe;
  if (S_ISFIFO(st.st_mode)) {
    fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    const int error = errno;
    ::close(probe);
    if (fd < 0) {
      status = cannotRead(shown, error);
      return -1;
    }
    if (::fstat(fd, &st) != 0) st.st_mode = 0;
  }
  if (!importableType(st.st_mode)) {
    ::close(fd);
    status = refused(shown, kNotAFile);
    return -1;
  }
  return fd;
}

}  // namespace

int runImport(int argc, char** argv) {
  if (argc > 3) {
    std::fprintf(stderr,
                 "menu_shell: --import takes one file at most\n"
                 "Try 'menu_shell --help' for more information.\n");
    return kImportUnreadable;
  }
  const bool standardInput = argc < 3;
  const char* name = standardInput ? "<stdin>" : argv[2];
  const std::string shown = printableName(name);
  int fd = STDIN_FILENO;
  if (!standardInput) {
    int status = 0;
    fd = openToImport(name, shown, status);
    if (fd < 0) return status;
  }
  std::string input;
  const ImportInput read = readImportInput(fd, input);
  if (!standardInput) ::close(fd);
  if (read.error) return cannotRead(shown, read.error.number);
  if (read.tooLarge) return refused(shown, kTooLarge);

  std::string output;
  StandardError findings;
  int status = importProfile(name, input, output, findings);
  // What the check would find in the result is told now, so one command says all of it.
  SystemProgramFiles programs;
  if (checkImported(name, output, programs, findings) != kImportClean) status = kImportFindings;
  std::fwrite(output.data(), 1, output.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "menu_shell: write error on standard output\n");
    return kImportUnreadable;
  }
  return status;
}
