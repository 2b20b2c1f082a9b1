// floor_menu: the least work a full-screen menu on a terminal can do, for the benchmarks to
// measure the shell against. It puts the terminal in raw mode, writes a first frame prepared
// beforehand in one write, ticks a clock from a timerfd armed for each whole second, answers
// PgDn with page frames prepared beforehand, starts /bin/true with posix_spawn on F1,
// and ends on Alt-X. It reads one byte per read(), as the shell does.
//
// Use: floor_menu FRAME PAGE1 PAGE2 PAGE0
//      floor_menu --first-byte
// FRAME holds the bytes of the first frame; PAGEn those that turn the screen to page n from the
// page before it (pages are 0, 1, 2, wrapping around). With --first-byte it writes one byte at
// once and ends at the first key: the harness's own share of a start-up, which the benchmark
// takes off every program's. It stays until the key, as the measured programs do: a process
// that ends right after its write has the kernel tear it down before its output reaches the
// reader, and its first byte would arrive late.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/timerfd.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

extern char** environ;

namespace {

constexpr std::size_t kFrameBytes = 32 * 1024;

struct Bytes {
  char data[kFrameBytes];
  std::size_t size = 0;
};

Bytes gFrame, gPages[3];

bool readFile(const char* path, Bytes& out) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const ssize_t n = read(fd, out.data, sizeof out.data);
  close(fd);
  if (n < 0) return false;
  out.size = static_cast<std::size_t>(n);
  return true;
}

void writeAll(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(STDOUT_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Arms the timer for the next whole second of the wall clock, then every second; a change of
// the system clock cancels it, and it is armed again.
void armTick(int timer) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  itimerspec when{};
  when.it_value.tv_sec = now.tv_sec + 1;
  when.it_interval.tv_sec = 1;
  timerfd_settime(timer, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr);
}

// The time in the clock line of the default profile: row 1, from column 23.
void writeClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  int hour = local.tm_hour % 12;
  if (hour == 0) hour = 12;
  char line[64];
  const int n = std::snprintf(line, sizeof line, "\x1b[1;23H%d:%02d:%02d %s", hour, local.tm_min,
                              local.tm_sec, local.tm_hour < 12 ? "am" : "pm");
  if (n > 0) writeAll(line, static_cast<std::size_t>(n));
}

void runTrue(const termios& cooked, const termios& raw) {
  tcsetattr(STDIN_FILENO, TCSADRAIN, &cooked);
  char path[] = "/bin/true";
  char* argv[] = {path, nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, path, nullptr, nullptr, argv, environ) == 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  writeAll(gFrame.data, gFrame.size);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--first-byte") == 0) {
    char key = 0;
    writeAll(".", 1);
    return read(STDIN_FILENO, &key, 1) == 1 ? 0 : 1;
  }
  if (argc != 5 || !readFile(argv[1], gFrame) || !readFile(argv[2], gPages[1]) ||
      !readFile(argv[3], gPages[2]) || !readFile(argv[4], gPages[0])) {
    std::fprintf(stderr, "use: floor_menu FRAME PAGE1 PAGE2 PAGE0 | --first-byte\n");
    return 2;
  }
  termios cooked{};
  if (tcgetattr(STDIN_FILENO, &cooked) != 0) return 1;
  termios raw = cooked;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);

  writeAll(gFrame.data, gFrame.size);
  const int timer = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
  armTick(timer);

  int page = 0;
  char sequence[8];
  std::size_t held = 0;
  for (;;) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {timer, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents & POLLIN) {
      unsigned long long ticks = 0;
      if (read(timer, &ticks, sizeof ticks) < 0 && errno == ECANCELED) armTick(timer);
      writeClock();
    }
    if (fds[0].revents & (POLLHUP | POLLERR)) break;
    if (!(fds[0].revents & POLLIN)) continue;
    char b = 0;
    if (read(STDIN_FILENO, &b, 1) != 1) break;
    if (held == 0 && b != '\x1b') continue;
    sequence[held++] = b;
    const std::string_view seen(sequence, held);
    if (seen == "\x1bx") break;
    if (seen == "\x1b[6~") {
      page = (page + 1) % 3;
      writeAll(gPages[page].data, gPages[page].size);
      held = 0;
    } else if (seen == "\x1bOP") {
      runTrue(cooked, raw);
      held = 0;
    } else if (held == sizeof sequence || (held > 2 && (b == '~' || (b >= 'A' && b <= 'Z')))) {
      held = 0;
    }
  }
  writeAll("\x1b[0m\x1b[H\x1b[2J", 11);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &cooked);
  return 0;
}
