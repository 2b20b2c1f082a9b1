// Feeding a key decoder in tests: bytes in at a moment, and every result it has ready then.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "console/term/input/key_decoder.h"

using Results = std::vector<int>;

inline std::size_t feed(KeyDecoder& d, std::string_view bytes, long now) {
  return d.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), now);
}

inline Results drain(KeyDecoder& d, long now) {
  Results out;
  for (int r = d.next(now); r >= 0; r = d.next(now)) out.push_back(r);
  return out;
}
