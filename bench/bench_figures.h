// Clocks, medians and /proc figures shared by the benchmarks.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

using Nanos = std::int64_t;

inline Nanos now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

inline double toMs(Nanos n) {
  return static_cast<double>(n) / 1e6;
}

template <typename T>
T median(std::vector<T> v) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A number field of /proc/PID/status ("VmHWM:", "voluntary_ctxt_switches:"), or -1.
inline long long statusField(pid_t pid, std::string_view name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, name.size(), name) == 0) return std::atoll(line.c_str() + name.size());
  return -1;
}
