#include "shell/import_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

bool importableType(mode_t mode) {
  return S_ISREG(mode) || S_ISFIFO(mode);
}

ImportInput readImportInput(int fd, std::string& text, std::size_t limit) {
  text.clear();
  constexpr std::size_t kPiece = 64 * 1024;
  for (;;) {
    // Read straight into the text. One byte past the limit is enough to know the file is too
    // large.
    const std::size_t had = text.size();
    const std::size_t room = std::min(limit + 1 - had, kPiece);
    text.resize(had + room);
    const ssize_t n = ::read(fd, text.data() + had, room);
    text.resize(had + (n > 0 ? static_cast<std::size_t>(n) : 0));
    if (n == 0) return {};
    if (n < 0) {
      if (errno == EINTR) continue;
      return {{errno}};
    }
    if (text.size() > limit) {
      text.resize(limit);
      return {{}, true};
    }
  }
}
