// The wake-up for the clock line: a timer on the wall clock armed for the next whole second, so
// the loop wakes right after the second turns (no poll timeout rounded to milliseconds, no timer
// slack), once a second, and also at once when the system clock is set (a clock set back an hour
// would otherwise leave the old expiry an hour away and the clock line stale).
//
// Use:
//   TimerfdWallTimer wall;               // the machine's timer; wall.open() once
//   SecondTimer second(wall);
//   int fd = second.armForNextSecond();  // for the poll set; -1: wait by timeout instead
//   ... poll ...; if (fds[i].revents & POLLIN) second.takeExpiry();
#pragma once

#include <ctime>

// What the timer reports when its descriptor is read.
enum class TimerExpiry { kNone, kFired, kClockSet };

// The host service behind SecondTimer: one absolute timer on the wall clock that poll can wait
// for. Tests hand in a fake.
class WallTimer {
 public:
  virtual ~WallTimer() = default;
  // The descriptor that becomes readable when the timer fires; -1 when there is no timer.
  virtual int fd() const = 0;
  // The wall clock now.
  virtual timespec now() = 0;
  // Fires when the wall clock reaches the whole second `second`, or at once when the clock is
  // set. False when the timer could not be armed.
  virtual bool armAt(std::time_t second) = 0;
  // Takes what made the descriptor readable, without blocking.
  virtual TimerExpiry take() = 0;
};

// The machine's timer: a timerfd on CLOCK_REALTIME, absolute, cancelled when the clock is set.
class TimerfdWallTimer : public WallTimer {
 public:
  TimerfdWallTimer() = default;
  ~TimerfdWallTimer() override { close(); }
  TimerfdWallTimer(const TimerfdWallTimer&) = delete;
  TimerfdWallTimer& operator=(const TimerfdWallTimer&) = delete;

  // False when the system gives no timerfd; fd() then stays -1.
  bool open();
  void close();

  int fd() const override { return fd_; }
  timespec now() override;
  bool armAt(std::time_t second) override;
  TimerExpiry take() override;

 private:
  int fd_ = -1;
};

class SecondTimer {
 public:
  explicit SecondTimer(WallTimer& timer) : timer_(timer) {}

  // Arms the timer for the next whole second of the wall clock, unless it is armed for that
  // second already (a key in mid-second costs no system call). Gives the descriptor to wait on,
  // or -1 when there is no timer to wait on.
  int armForNextSecond();
  // The descriptor was readable: takes the expiry. After a firing or a set clock the next
  // armForNextSecond arms again, from the clock as it is then.
  TimerExpiry takeExpiry();
  // Forgets the arming (the descriptor was closed, say).
  void reset() { armedFor_ = 0; }

 private:
  WallTimer& timer_;
  std::time_t armedFor_ = 0;  // the second the timer fires at; 0 while not armed
};
