// A guard for the moment a program is being started. posix_spawn's caller waits until the new
// process has run exec; a child that is stopped before that (a Ctrl-Z typed while it was still
// in its parent's process group, delivered once it unblocks its signals) would keep the caller
// waiting for ever, since nothing else could continue it. While armed, a helper thread looks for
// a stopped child every few milliseconds and continues it.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// Arming and disarming, all the hand-over asks of a guard; tests give a fake.
class GuardSwitch {
 public:
  // From just before a start until it has returned; false when nothing could be armed.
  virtual bool arm() = 0;
  virtual void disarm() = 0;

 protected:
  ~GuardSwitch() = default;
};

class StartGuard : public GuardSwitch {
 public:
  StartGuard() = default;
  ~StartGuard() { stop(); }
  StartGuard(const StartGuard&) = delete;
  StartGuard& operator=(const StartGuard&) = delete;

  // From just before a start until it has returned. The thread is made at the first arm and
  // kept until stop; false (nothing armed) when it cannot be made, under a process limit say.
  bool arm() override;
  void disarm() override;
  // Ends the thread; safe to call more than once.
  void stop();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  bool armed_ = false;
  bool quit_ = false;
  std::thread thread_;
};
