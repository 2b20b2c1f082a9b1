// The clock line's wake-up: a timerfd armed for the next whole second of the wall clock.
#include "console/term/host/second_timer.h"

#include <cerrno>
#include <cstdint>

#include <sys/timerfd.h>
#include <unistd.h>

bool TimerfdWallTimer::open() {
  if (fd_ < 0) fd_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  return fd_ >= 0;
}

void TimerfdWallTimer::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

timespec TimerfdWallTimer::now() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t;
}

bool TimerfdWallTimer::armAt(std::time_t second) {
  itimerspec at{};
  at.it_value.tv_sec = second;
  // ECANCELED says an earlier arming was cut short by a set clock; the new one holds all the same.
  return timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &at, nullptr) == 0 ||
         errno == ECANCELED;
}

TimerExpiry TimerfdWallTimer::take() {
  std::uint64_t expirations = 0;
  const ssize_t n = ::read(fd_, &expirations, sizeof expirations);
  if (n == sizeof expirations) return TimerExpiry::kFired;
  return n < 0 && errno == ECANCELED ? TimerExpiry::kClockSet : TimerExpiry::kNone;
}

int SecondTimer::armForNextSecond() {
  if (timer_.fd() < 0) return -1;
  const std::time_t next = timer_.now().tv_sec + 1;
  if (next != armedFor_) {
    if (!timer_.armAt(next)) {
      armedFor_ = 0;
      return -1;
    }
    armedFor_ = next;
  }
  return timer_.fd();
}

TimerExpiry SecondTimer::takeExpiry() {
  const TimerExpiry expiry = timer_.take();
  if (expiry != TimerExpiry::kNone) armedFor_ = 0;
  return expiry;
}
