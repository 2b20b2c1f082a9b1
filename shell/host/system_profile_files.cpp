// The machine's profile files: a regular file opened for reading, read with read(2).
#include "shell/host/system_profile_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool SystemProfileFiles::exists(const char* name) {
  struct stat st {};
  return ::stat(name, &st) == 0;
}

SystemProfileFiles::~SystemProfileFiles() {
  if (file_.fd >= 0) ::close(file_.fd);
}

HostResult<ByteSource*> SystemProfileFiles::open(const char* name) {
  if (file_.fd >= 0) return {nullptr, {EMFILE}};
  // O_NONBLOCK keeps a FIFO from hanging the open; regular files ignore it.
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return {nullptr, {errno}};
  struct stat st {};
  int error = ::fstat(fd, &st) != 0 ? errno : 0;
  if (error == 0 && !S_ISREG(st.st_mode)) error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (error != 0) {
    ::close(fd);
    return {nullptr, {error}};
  }
  file_.fd = fd;
  file_.size = static_cast<std::size_t>(st.st_size);
  return {&file_, {}};
}

HostResult<std::size_t> SystemProfileFiles::Descriptor::read(char* buffer, std::size_t n) {
  if (stop != nullptr && stop->stopReading()) return {0, {}};
  for (;;) {
    const ssize_t got = ::read(fd, buffer, n);
    if (got >= 0) return {static_cast<std::size_t>(got), {}};
    // A signal that arrives mid-read is not a failure of the file.
    if (errno != EINTR) return {0, {errno}};
  }
}

HostError SystemProfileFiles::Descriptor::close() {
  const int result = ::close(fd);
  fd = -1;
  return {result == 0 ? 0 : errno};
}
