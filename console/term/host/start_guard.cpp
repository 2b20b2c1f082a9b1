// The start guard's thread: asleep until armed, then a look for stopped children every few
// milliseconds, without taking their stop away from the caller's own wait.
#include "console/term/host/start_guard.h"

#include <chrono>
#include <csignal>
#include <system_error>

#include <pthread.h>
#include <sys/wait.h>

namespace {

// How often an armed guard looks for a stopped child: a stop before exec costs at most this.
constexpr std::chrono::milliseconds kLookEvery{5};

}  // namespace

bool StartGuard::arm() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!thread_.joinable()) {
    quit_ = false;
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      return false;  // EAGAIN: no thread to spare
    }
  }
  armed_ = true;
  changed_.notify_one();
  return true;
}

void StartGuard::disarm() {
  std::lock_guard<std::mutex> lock(mutex_);
  armed_ = false;
}

void StartGuard::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    changed_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
}

void StartGuard::run() {
  // Signals are the main thread's business.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  std::unique_lock<std::mutex> lock(mutex_);
  while (!quit_) {
    if (!armed_) {
      changed_.wait(lock, [this] { return armed_ || quit_; });
      continue;
    }
    siginfo_t info{};
    // WNOWAIT: the stop stays for the caller's wait to see.
    if (waitid(P_ALL, 0, &info, WSTOPPED | WNOHANG | WNOWAIT) == 0 && info.si_pid > 0)
      kill(info.si_pid, SIGCONT);
    changed_.wait_for(lock, kLookEvery, [this] { return !armed_ || quit_; });
  }
}
