// The word hints of the profile check, as tables of word and answer.
#include "shell/profile_hints.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/profile_items.h"

namespace {

// Only ASCII letters are raised: the byte E9 stays as it is while the z after it becomes Z.
TEST(ProfileHints, WordsInAnotherCaseAndCapitals) {
  EXPECT_EQ(upperCase("Set bar1 \xe9z"), "SET BAR1 \xe9Z");
  const struct {
    std::string word;
    // An empty string means nothing was found. "ON" finds itself, so a match in the same case
    // counts too.
    std::string_view action, item;  // what otherCase finds in kActions and kProfileItems
    // True only for two or more letters, all capitals: "PAGE" passes, while "O" is too short and
    // the digit in "BAR5" rules it out.
    bool capitals;
  } cases[] = {
      {"on", "ON", "", false},     {"Color", "COLOR", "", false},   {"ON", "ON", "", true},
      {"bar1", "", "BAR1", false}, {"Pause", "", "PAUSE", false},   {"BAR5", "", "", false},
      {"O", "", "", false},        {"PAGE", "", "", true},          {"", "", "", false},
      {"OFF!", "", "", false},     {"c\xc3\xb6lor", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(otherCase(c.word, kActions), c.action);
    EXPECT_EQ(otherCase(c.word, kProfileItems), c.item);
    EXPECT_EQ(capitalsOnly(c.word), c.capitals);
  }
}

// Only the space counts as blank. A tab makes a text non-blank and is not trimmed, and blanks at
// the start or inside stay.
TEST(ProfileHints, BlanksAndTrailingBlanks) {
  const struct {
    std::string text;
    bool blank;
    std::string trimmed;
  } cases[] = {
      {"", true, ""},      {"   ", true, ""},         {" a ", false, " a"},
      {"\t", false, "\t"}, {"a  b  ", false, "a  b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(blankOrEmpty(c.text), c.blank);
    EXPECT_EQ(trimmedRight(c.text), c.trimmed);
  }
}

TEST(ProfileHints, HowColoursLook) {
  // Only the low byte counts: 270 - 256 = 14, yellow. As a text colour its low four bits give the
  // colour and any higher bit makes it blink, so 143 = 128 + 15 is white, blinking. A background
  // uses the low three bits and never blinks: 9 gives 1, blue.
  const struct {
    int value;
    bool background;
    std::string looks;
    bool palette;
  } cases[] = {
      {0, false, "black", true},
      {15, false, "white", true},
      {16, false, "black, blinking", false},
      {143, false, "white, blinking", true},
      {144, false, "black, blinking", false},
      {270, false, "yellow", false},  // the low byte, 14
      {7, true, "light grey", true},
      {9, true, "blue", false},
      {-1, false, "white, blinking", false},
      {-1, true, "light grey", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + (c.background ? " background" : ""));
    EXPECT_EQ(colourLooks(c.value, c.background), c.looks);
    EXPECT_EQ(paletteColour(c.value, c.background), c.palette);
  }
}

TEST(ProfileHints, HabitsOfOtherSystems) {
  // A dollar sign counts before a letter, an underscore or a brace, anywhere in the word, but not
  // before a digit or at the end; a tilde counts at the start before a slash. A DOS path needs a
  // letter, a colon and then either slash, so "C:x" is none.
  const struct {
    std::string word;
    bool expanded, dos;
  } cases[] = {
      {"$HOME", true, false},    {"${X}", true, false},         {"a$_b", true, false},
      {"~/y", true, false},      {"5$", false, false},          {"$5", false, false},
      {"a~", false, false},      {"C:\\EDIT.EXE", false, true}, {"a:/x", false, true},
      {"1:\\x", false, false},   {"C:", false, false},          {"C:x", false, false},
      {"/bin/ok", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(looksExpanded(c.word), c.expanded);
    EXPECT_EQ(dosPath(c.word), c.dos);
  }
}

}  // namespace
