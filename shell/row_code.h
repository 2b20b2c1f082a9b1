// The row codes of the profile's ON lines.
#pragma once

#include <cstdint>

// The row that row code n names: 1 to 4 for codes 1 to 4, 16 to 19 for codes 5 to 8, else 0.
std::int16_t rowCode(std::int16_t n);
