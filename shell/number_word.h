// Number words of the profile's SET lines.
#pragma once

#include <cstdint>
#include <string_view>

// The 32-bit value of a number word (see numberWord), or false when it is not one.
bool parseNumber(std::string_view word, std::uint32_t& result);

// The value of a number word: optional blanks, an optional sign, then "$" and hexadecimal
// digits or decimal digits, nothing after. A word that is not such a number, or whose value
// does not fit 32 bits, counts as 0. The result keeps the low 16 bits.
std::int16_t numberWord(std::string_view word);
