// Number words: decimal or "$" hexadecimal, signed, read as 32 bits and kept as 16.
#include "shell/number_word.h"

namespace {

bool digitValue(char c, bool hex, std::uint32_t& value) {
  if (c >= '0' && c <= '9') {
    value = static_cast<std::uint32_t>(c - '0');
    return true;
  }
  if (!hex) return false;
  if (c >= 'A' && c <= 'F') {
    value = static_cast<std::uint32_t>(c - 'A' + 10);
    return true;
  }
  if (c >= 'a' && c <= 'f') {
    value = static_cast<std::uint32_t>(c - 'a' + 10);
    return true;
  }
  return false;
}

}  // namespace

// The result is written only on success; a refused word leaves the caller's value as it was.
bool parseNumber(std::string_view word, std::uint32_t& result) {
  std::size_t i = 0;
  while (i < word.size() && word[i] == ' ') ++i;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  const bool hex = i < word.size() && word[i] == '$';
  if (hex) ++i;
  // The limit applies to the digits before the sign: hexadecimal may fill all 32 bits, decimal
  // stops at 2147483647.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : 2147483647ull;
  const std::uint64_t base = hex ? 16 : 10;
  // Without a digit the loop below would not run, and "", "-" or "$" would pass as 0.
  if (i == word.size()) return false;
  std::uint64_t value = 0;
  for (; i < word.size(); ++i) {
    std::uint32_t digit = 0;
    if (!digitValue(word[i], hex, digit)) return false;
    value = value * base + digit;
    // Checked after each digit, so the next multiplication cannot overflow 64 bits, however long
    // the word.
    if (value > limit) return false;
  }
  result = static_cast<std::uint32_t>(value);
  // Unsigned negation wraps: "-1" gives 0xFFFFFFFF, whose low 16 bits numberWord returns as -1.
  if (negative) result = 0u - result;
  return true;
}

std::int16_t numberWord(std::string_view word) {
  std::uint32_t value = 0;
  if (!parseNumber(word, value)) return 0;
  // Larger values wrap: "40000" is 0x9C40 and comes back as -25536, "65536" as 0.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}
