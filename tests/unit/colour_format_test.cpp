// The colour formats expanded directly give, for every colour, what the terminfo library gives.
#include "console/term/terminfo/colour_format.h"

#include <gtest/gtest.h>
#include <term.h>

#include <string>

namespace {

std::string byLibrary(const std::string& format, int number) {
  const char* s = tparm(format.c_str(), static_cast<long>(number), 0L, 0L, 0L, 0L, 0L, 0L, 0L, 0L);
  return s ? std::string(s) : std::string();
}

TEST(ColourFormat, KnownFormatsExpandAsTheLibraryDoes) {
  for (const KnownColourFormat& known : kKnownColourFormats) {
    const std::string format(known.format);
    for (int n = 0; n <= 15; ++n)
      EXPECT_EQ(expandColour(format, n), byLibrary(format, n))
          << format.substr(1) << " colour " << n;
  }
}

TEST(ColourFormat, OtherFormatsGoThroughTheLibrary) {
  // A PC-style setf and a format that differs from a known one by one byte.
  for (const std::string format : {"\x1b[1;3%p1%dm", "\x1b[3%p1%d;1m", "\x1b[4%p1%dm "})
    for (int n = 0; n <= 15; ++n)
      EXPECT_EQ(expandColour(format, n), byLibrary(format, n))
          << format.substr(1) << " colour " << n;
}

}  // namespace
