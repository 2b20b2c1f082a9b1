// Row codes: 1 to 4 and 5 to 8 name rows, every other code none.
#include "shell/row_code.h"

#include <gtest/gtest.h>

namespace {

TEST(RowCode, Rows) {
  const struct {
    int code, row;
  } cases[] = {{-32768, 0}, {-1, 0}, {0, 0},  {1, 1}, {2, 2},  {3, 3},  {4, 4},    {5, 16},
               {6, 17},     {7, 18}, {8, 19}, {9, 0}, {16, 0}, {17, 0}, {32767, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(rowCode(static_cast<std::int16_t>(c.code)), c.row) << c.code;
}

}  // namespace
