// The one copy of a few bytes that the texts and the renderer's frame buffer make, thousands of
// times a frame. An empty string (an absent capability) may have no data at all, which memcpy
// must not be handed.
#pragma once

#include <cstddef>
#include <cstring>

inline void copyBytes(char* to, const char* from, std::size_t n) {
  if (n != 0) std::memcpy(to, from, n);
}
