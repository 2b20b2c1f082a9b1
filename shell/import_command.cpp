/*
 * Converts one profile held whole in memory: the input is read to its end, importProfile fills a
 * second string and reports through StandardError, and then that string goes to standard output. A
 * failed read returns before the conversion, so it leaves standard output empty. Messages go to
 * stderr, which keeps them out of a redirected result.
 */
#include "shell/import_command.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "shell/profile_import.h"

namespace {

class StandardError : public CheckOutput {
 public:
  void line(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
  }
};

// The whole of the file open on fd; false with errno set when a read fails.
bool readAll(int fd, std::string& text) {
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      // A signal that arrives before any byte was read is no failure; what text already holds
      // stays.
      if (errno == EINTR) continue;
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

int cannotRead(const char* name, int error) {
  std::fprintf(stderr, "menu_shell: %s: cannot be read: %s\n", name, std::strerror(error));
  return kImportUnreadable;
}

}  // namespace

int runImport(int argc, char** argv) {
  if (argc > 3) {
    std::fprintf(stderr,
                 "menu_shell: --import takes one file at most\n"
                 "Try 'menu_shell --help' for more information.\n");
    return kImportUnreadable;
  }
  // argv[1] is the option itself: argc 2 reads standard input, argc 3 the file in argv[2].
  const bool standardInput = argc < 3;
  const char* name = standardInput ? "<stdin>" : argv[2];
  int fd = STDIN_FILENO;
  if (!standardInput) {
    fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return cannotRead(name, errno);
  }
  std::string input;
  const bool read = readAll(fd, input);
  // Saved before close, which may change errno; it means something only when read is false.
  const int readError = errno;
  if (!standardInput) ::close(fd);
  if (!read) return cannotRead(name, readError);

  std::string output;
  StandardError findings;
  const int status = importProfile(name, input, output, findings);
  std::fwrite(output.data(), 1, output.size(), stdout);
  // fwrite may only fill stdio's buffer, so a full disk can first show at the flush; ferror also
  // catches an earlier failed write. Either replaces the conversion's status.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "menu_shell: write error on standard output\n");
    return kImportUnreadable;
  }
  return status;
}
