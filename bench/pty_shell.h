// Starting the built menu shell on a pseudo-terminal of 80 x 25 and typing into it, for the
// benchmarks that measure the real program.
#pragma once

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

// Forks the shell on a new pseudo-terminal whose window size is set before the child starts,
// with TERM set to term; the child's pid (fd is the terminal's master side), or -1.
inline pid_t startShellOnPty(const std::string& shell, const std::string& profile, int& fd,
                             const char* term = "xterm-256color") {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  const pid_t pid = forkpty(&fd, nullptr, nullptr, &size);
  if (pid == 0) {
    setenv("TERM", term, 1);
    execl(shell.c_str(), shell.c_str(), profile.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// Kills a shell started by startShellOnPty, reaps it and closes its terminal; either may be unset
// (-1).
inline void stopShellOnPty(pid_t pid, int fd) {
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (fd >= 0) close(fd);
}

// Writes all of keys to the terminal.
inline void typeKeys(int fd, std::string_view keys) {
  while (!keys.empty()) {
    const ssize_t n = write(fd, keys.data(), keys.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    keys.remove_prefix(static_cast<std::size_t>(n));
  }
}
