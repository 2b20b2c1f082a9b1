#include "shell/import_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool importableType(mode_t mode) {
  return S_ISREG(mode) || S_ISFIFO(mode);
}

ImportInput readImportInput(int fd, std::string& text, std::size_t limit) {
  text.clear();
  char buffer[64 * 1024];
  for (;;) {
    // One byte past the limit is enough to know the file is too large.
    const std::size_t room = limit + 1 - text.size();
    const ssize_t n = ::read(fd, buffer, room < sizeof buffer ? room : sizeof buffer);
    if (n == 0) return {};
    if (n < 0) {
      if (errno == EINTR) continue;
      return {{errno}};
    }
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > limit) {
      text.resize(limit);
      return {{}, true};
    }
  }
}
