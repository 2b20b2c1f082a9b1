// Code page 437 glyphs: the table itself, its encodings, and the choice made from the locale.
#include "console/model/cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The wanted glyphs are written out as code points, so a shifted or swapped entry in the table
// shows up here. The bytes are taken from the control range, from ASCII and from the upper half,
// with both ends, 0x00 and 0xFF, among them.
TEST(Cp437, BytesShowAsTheirPcGlyphs) {
  const struct {
    std::uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'},
      {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
      {0x9E, U'\u20A7'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'}, {0xBB, U'\u2557'},
      {0xBC, U'\u255D'}, {0xC4, U'\u2500'}, {0xC8, U'\u255A'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'},
      {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) EXPECT_EQ(cp437ToUnicode(c.byte), c.glyph) << "byte " << int(c.byte);
}

TEST(Cp437, EveryByteHasItsOwnGlyph) {
  // Only byte 0 shares its glyph, the blank, with byte 32.
  std::set<char32_t> glyphs;
  // The set drops duplicates, so two bytes with the same glyph would leave 254 or fewer of the
  // 255. The loop starts at 1 because byte 0 would add the blank of byte 32 again.
  for (int b = 1; b < 256; ++b) glyphs.insert(cp437ToUnicode(static_cast<std::uint8_t>(b)));
  EXPECT_EQ(glyphs.size(), 255u);
}

TEST(Cp437, StandInsArePlainAsciiWithLinesAndCorners) {
  const struct {
    std::uint8_t byte;
    char standIn;
  } cases[] = {
      {0xCD, '='}, {0xBA, '|'}, {0xB3, '|'}, {0xC9, '+'}, {0xBB, '+'}, {0xC8, '+'},
      {0xBC, '+'}, {0xC4, '-'}, {0xC5, '+'}, {0xCE, '+'}, {0x1B, '<'}, {0x1A, '>'},
      {0x00, ' '}, {0x41, 'A'}, {0x82, 'e'}, {0xDB, '#'}, {0xFF, ' '},
  };
  for (const auto& c : cases) EXPECT_EQ(asciiStandIn(c.byte), c.standIn) << "byte " << int(c.byte);
  for (int b = 0; b < 256; ++b) {
    char c = asciiStandIn(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << b;
  }
}

// Each expected string is the UTF-8 form of the byte's code point: byte 0x01 is U+263A, whose bits
// split as 0010, 011000 and 111010, which gives e2 98 ba.
TEST(Cp437, Utf8Encodings) {
  GlyphTable t = GlyphTable::utf8();
  EXPECT_EQ(t[0x00].view(), " ");
  EXPECT_EQ(t[0x41].view(), "A");
  EXPECT_EQ(t[0x01].view(), "\xe2\x98\xba");
  EXPECT_EQ(t[0x1B].view(), "\xe2\x86\x90");
  EXPECT_EQ(t[0x7F].view(), "\xe2\x8c\x82");
  EXPECT_EQ(t[0xC9].view(), "\xe2\x95\x94");
  EXPECT_EQ(t[0x82].view(), "\xc3\xa9");
  EXPECT_EQ(t[0xFF].view(), "\xc2\xa0");
}

TEST(Cp437, NoGlyphCarriesAControlByte) {
  for (const GlyphTable& t : {GlyphTable::utf8(), GlyphTable::ascii()}) {
    for (int b = 0; b < 256; ++b) {
      const Glyph& g = t[static_cast<std::uint8_t>(b)];
      // An empty glyph would pass the loop below without a single check, so the size is asserted
      // first.
      ASSERT_GT(g.size, 0) << "byte " << b;
      for (char c : g.view()) {
        // Where char is signed, the bytes of a multi-byte glyph are negative and would fail the
        // comparison with 0x20. UTF-8 continuation bytes such as 0x98 are allowed here; only C0
        // controls and DEL are refused.
        auto u = static_cast<unsigned char>(c);
        EXPECT_TRUE(u >= 0x20 && u != 0x7F) << "byte " << b;
      }
    }
  }
}

// The table follows the LC_CTYPE locale in force; restores the locale it found.
class LocaleTest : public ::testing::Test {
 protected:
  // A null name only asks for the locale in force. The answer is copied because a later setlocale
  // may overwrite the string it points to.
  void SetUp() override { saved_ = std::setlocale(LC_CTYPE, nullptr); }
  void TearDown() override { std::setlocale(LC_CTYPE, saved_.c_str()); }
  std::string saved_;
};

TEST_F(LocaleTest, CLocaleGetsTheAsciiStandIns) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  GlyphTable t = GlyphTable::forCurrentLocale();
  GlyphTable ascii = GlyphTable::ascii();
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(t[static_cast<std::uint8_t>(b)].view(), ascii[static_cast<std::uint8_t>(b)].view())
        << "byte " << b;
  EXPECT_EQ(t[0xCD].view(), "=");
  EXPECT_EQ(t[0xBA].view(), "|");
  EXPECT_EQ(t[0xC9].view(), "+");
}

TEST_F(LocaleTest, Utf8LocaleGetsTheUnicodeGlyphs) {
  // The skip returns from the test body at once, but TearDown still runs and puts the locale back.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale here";
  GlyphTable t = GlyphTable::forCurrentLocale();
  GlyphTable utf8 = GlyphTable::utf8();
  for (int b = 0; b < 256; ++b)
    EXPECT_EQ(t[static_cast<std::uint8_t>(b)].view(), utf8[static_cast<std::uint8_t>(b)].view())
        << "byte " << b;
}

// Locales of 8-bit encodings, built for the test in a folder of its own: no glyph holds a byte
// that an 8-bit terminal takes as a C1 control; the stand-in shows instead.
TEST_F(LocaleTest, EightBitLocalesSendNoC1Byte) {
  // mkdtemp writes the folder's real name over the six X's, so this must be a writable array and
  // not a pointer to a literal.
  char folder[] = "/tmp/cp437_test.XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  const struct {
    const char *source, *charmap, *name;
    std::uint8_t b;
    std::string_view glyph;
  } cases[] = {
      {"ru_RU", "KOI8-R", "ru_RU.KOI8-R", 0xF5, ")"},     // U+2321 is KOI8-R 0x9B, CSI
      {"ru_RU", "KOI8-R", "ru_RU.KOI8-R", 0xC4, "-"},     // U+2500 is 0x80
      {"ru_RU", "KOI8-R", "ru_RU.KOI8-R", 0xC9, "\xa5"},  // U+2554 is 0xA5: kept
      {"en_US", "CP1252", "en_US.CP1252", 0x9F, "f"},     // U+0192 is CP1252 0x83
      {"en_US", "CP1252", "en_US.CP1252", 0x82, "\xe9"},  // U+00E9 is 0xE9: kept
  };
  // The C library looks in LOCPATH for locales, so the names in the cases are found in this
  // folder, where the loop below builds them.
  ASSERT_EQ(setenv("LOCPATH", dir.c_str(), 1), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " byte " + std::to_string(c.b));
    const std::string at = dir + "/" + c.name;
    const std::string build =
        "localedef -i " + std::string(c.source) + " -f " + c.charmap + " '" + at + "' 2>/dev/null";
    // The folder's existence marks a locale as built, so the three KOI8-R cases run localedef
    // once. setlocale is tried only when the locale is there or its build succeeded.
    if ((!std::filesystem::exists(at) && std::system(build.c_str()) != 0) ||
        !std::setlocale(LC_CTYPE, c.name)) {
      ADD_FAILURE() << "localedef could not build " << c.name;
      // Going on, where an ASSERT would return, lets the other cases run and reaches the cleanup
      // after the loop.
      continue;
    }
    // The table must be made after setlocale has put the case's locale in force, since it is that
    // locale's encoding that decides the glyphs.
    const GlyphTable t = GlyphTable::forCurrentLocale();
    EXPECT_EQ(t[c.b].view(), c.glyph);
    for (int b = 0; b < 256; ++b)
      EXPECT_FALSE(holdsC1Byte(t[static_cast<std::uint8_t>(b)].view())) << b;
  }
  // The test leaves its own locale before the files go, and clears LOCPATH so that TearDown does
  // not look for the saved locale in a removed folder.
  std::setlocale(LC_CTYPE, "C");
  unsetenv("LOCPATH");
  std::filesystem::remove_all(dir);
}

// The order is LC_ALL, LC_CTYPE, LANG, and an empty value counts as unset: with "" and
// "en_US.utf8" the second is taken. With nothing set the result is null, which EXPECT_STREQ tells
// apart from an empty string.
TEST(Cp437, TheLocaleNameComesFromTheFirstVariableSetAndNotEmpty) {
  const struct {
    const char *lcAll, *lcCtype, *lang, *name;
  } cases[] = {
      {"de_DE.UTF-8", "C", "C", "de_DE.UTF-8"}, {"", "en_US.utf8", "C", "en_US.utf8"},
      {nullptr, nullptr, "C.UTF-8", "C.UTF-8"}, {"", "", "", nullptr},
      {nullptr, nullptr, nullptr, nullptr},     {"C", nullptr, "en_US.UTF-8", "C"},
  };
  for (const auto& c : cases) {
    const char* name = environmentCtypeName(c.lcAll, c.lcCtype, c.lang);
    EXPECT_STREQ(name, c.name) << (c.lcAll ? c.lcAll : "(unset)") << " "
                               << (c.lcCtype ? c.lcCtype : "(unset)");
  }
}

// The codeset is what follows the dot, up to an '@' if there is one. Case does not matter and the
// hyphen may be missing, but the rest must match in full: "UTF-8" without a dot, "UTF-8x" and
// "UTF--8" are all refused.
TEST(Cp437, ALocaleNameSaysUtf8OnlyInItsCodeset) {
  const struct {
    const char* name;
    bool utf8;
  } cases[] = {
      {"C.UTF-8", true},
      {"en_US.utf8", true},
      {"de_DE.UTF-8@euro", true},
      {"ja_JP.Utf-8", true},
      {"C", false},
      {"UTF-8", false},
      {"en_US", false},
      {"en_US.ISO-8859-1", false},
      {"en_US.UTF-16", false},
      {"en_US.UTF-8x", false},
      {"en_US.UTF--8", false},
      {"en_US.@UTF-8", false},
      {"en_US.utf-8.x", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(localeNameSaysUtf8(c.name), c.utf8) << c.name;
}

// The environment's choice, without loading locale data where the name decides it.
class EnvironmentLocaleTest : public LocaleTest {
 protected:
  void SetUp() override {
    LocaleTest::SetUp();
    for (const char* v : kVariables) {
      const char* value = std::getenv(v);
      // The value is copied, since setenv may invalidate what getenv returned. An empty optional
      // stands for an unset variable, which is not the same as one set to "".
      saved_.emplace_back(v, value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_)
      value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    LocaleTest::TearDown();
  }
  // A null argument unsets its variable and "" sets it to an empty value; the cases need both.
  static void setLocaleVariables(const char* lcAll, const char* lcCtype, const char* lang) {
    const char* values[] = {lcAll, lcCtype, lang};
    for (int i = 0; i < 3; ++i)
      values[i] ? setenv(kVariables[i], values[i], 1) : unsetenv(kVariables[i]);
  }
  // setLocaleVariables pairs its arguments with these names by index, so the order here must stay
  // that of its parameters.
  static constexpr const char* kVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  // This hides the string of the same name in LocaleTest, whose own SetUp and TearDown still use
  // theirs; hence the explicit calls to both.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(EnvironmentLocaleTest, TheNameDecidesWithoutLoadingTheLocale) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
  const struct {
    const char *lcAll, *lcCtype, *lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, "xx_YY.UTF-8", true},  // not installed anywhere: the name says it
      {"", "C.utf8", "C", true},
      {"C", nullptr, "C.UTF-8", false},
      {nullptr, nullptr, nullptr, false},
      {"POSIX", "", "", false},
  };
  for (const auto& c : cases) {
    setLocaleVariables(c.lcAll, c.lcCtype, c.lang);
    const GlyphTable t = GlyphTable::forEnvironmentLocale();
    EXPECT_EQ(t[0xC9].view(), c.utf8 ? "\u2554" : "+") << (c.lang ? c.lang : "(unset)");
    // The C library's own locale was left alone.
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
  }
}

TEST_F(EnvironmentLocaleTest, AnyOtherNameIsLeftToTheCLibrary) {
  // Names whose codeset is not in the name, or not UTF-8: the locale is put in force and asked.
  for (const char* name : {"en_US", "en_US.ISO-8859-1", "C.UTF-16"}) {
    setLocaleVariables(nullptr, nullptr, name);
    // Each round starts from C again. Otherwise a locale left by the round before could be taken
    // for this name's, and "C" below would not mean that the name is unknown.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    const GlyphTable t = GlyphTable::forEnvironmentLocale();
    const std::string inForce = std::setlocale(LC_CTYPE, nullptr);
    // What these names load depends on the machine, so the wanted glyph is not fixed but comes
    // from a table made under the locale that the call above left in force.
    const GlyphTable expected = GlyphTable::forCurrentLocale();
    EXPECT_EQ(t[0xC9].view(), expected[0xC9].view()) << name << " in force as " << inForce;
    // Unknown here: the C library stays in C, and the stand-ins are drawn.
    if (inForce == "C") {
      EXPECT_EQ(t[0xC9].view(), "+") << name;
    }
  }
}

}  // namespace
