// The escape sequences that the common terminals send for their keys, whatever TERM says, as one
// constant table sorted by bytes, and the prefix lookup that the key decoder matches with.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

struct KeySequence {
  std::string_view bytes;
  unsigned char scanCode;
};

// The built-in rows, sorted by their bytes, each sequence once.
std::span<const KeySequence> builtinKeySequences();
inline constexpr std::size_t kBuiltinKeyCount = 299;

struct PrefixMatch {
  int row = -1;             // the longest row that the pending bytes start with, or -1
  std::size_t length = 0;   // its length
  bool extendable = false;  // the pending bytes are a proper prefix of a longer row
};

// Matches pending bytes against rows sorted by bytesOf(row).
template <typename Row, typename BytesOf>
PrefixMatch matchPrefix(std::span<const Row> rows, std::string_view pending, BytesOf bytesOf) {
  const auto before = [&](const Row& row, std::string_view s) { return bytesOf(row) < s; };
  PrefixMatch m;
  // A longer row that starts with the pending bytes sorts right after them.
  auto at = std::lower_bound(rows.begin(), rows.end(), pending, before);
  if (at != rows.end() && bytesOf(*at) == pending) ++at;
  m.extendable = at != rows.end() && bytesOf(*at).starts_with(pending);
  for (std::size_t length = pending.size(); length > 0; --length) {
    const std::string_view start = pending.substr(0, length);
    const auto found = std::lower_bound(rows.begin(), rows.end(), start, before);
    if (found != rows.end() && bytesOf(*found) == start) {
      m.row = static_cast<int>(found - rows.begin());
      m.length = length;
      break;
    }
  }
  return m;
}
