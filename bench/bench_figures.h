// Clocks, medians and /proc figures shared by the benchmarks.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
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

template <typename T>
T percentile(std::vector<T> v, double p) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// A figure with its unit, to `digits` decimals ("1.500 ms").
inline std::string fixed(double v, const char* unit, int digits = 3) {
  char s[64];
  std::snprintf(s, sizeof s, "%.*f %s", digits, v, unit);
  return s;
}

// One row of a table of figures: the figure's name in a column nameWidth wide, then each cell
// right-aligned in cellWidth.
inline void printRow(std::string_view figure, const std::vector<std::string>& cells, int nameWidth,
                     int cellWidth) {
  std::printf("%-*.*s", nameWidth, static_cast<int>(figure.size()), figure.data());
  for (const std::string& c : cells) std::printf(" %*s", cellWidth, c.c_str());
  std::printf("\n");
}

// A number field of a /proc/PID file of "Name: value" lines ("status", "smaps_rollup"), or -1.
inline long long procField(pid_t pid, const char* file, std::string_view name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, name.size(), name) == 0) return std::atoll(line.c_str() + name.size());
  return -1;
}

// Writes text to the file at path, replacing it; false when that fails.
inline bool writeFile(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

// s cut or filled with blanks to width bytes, as a profile's fixed columns hold it.
inline std::string padded(std::string_view s, std::size_t width) {
  std::string t(s.substr(0, width));
  t.resize(width, ' ');
  return t;
}

// A number field of /proc/PID/status ("VmHWM:", "voluntary_ctxt_switches:"), or -1.
inline long long statusField(pid_t pid, std::string_view name) {
  return procField(pid, "status", name);
}

// Processor time the process has used, in nanoseconds: the scheduler's own count where the
// kernel offers it, else user plus system clock ticks.
inline std::optional<Nanos> cpuTime(pid_t pid) {
  std::ifstream sched("/proc/" + std::to_string(pid) + "/schedstat");
  long long ns = 0;
  if (sched >> ns) return ns;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  std::size_t close = line.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  // After the command name: state is field 3, utime field 14, stime field 15.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::atoll(field.c_str());
    if (i == 15) stime = std::atoll(field.c_str());
  }
  return (utime + stime) * (1000000000LL / sysconf(_SC_CLK_TCK));
}
