// Milliseconds on the monotonic clock: the time the key decoder, the frame hold and the waits
// measure by, which a change of the wall clock never moves.
#pragma once

#include <ctime>

inline long monotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
