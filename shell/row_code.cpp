// Row codes 1 to 4 name the top rows, 5 to 8 the rows under the frames.
#include "shell/row_code.h"

std::int16_t rowCode(std::int16_t n) {
  if (n >= 1 && n <= 4) return n;
  if (n >= 5 && n <= 8) return static_cast<std::int16_t>(n + 11);
  return 0;
}
