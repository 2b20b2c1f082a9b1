// The word hints of the profile check: pure functions over the words of a line, for the check to
// suggest a spelling, say how a colour looks and spot the habits of another system. The reader
// never uses them: what a line does is always what the reader reported.
#pragma once

#include <span>
#include <string>
#include <string_view>

// The actions of a SET line.
inline constexpr std::string_view kActions[] = {"ON", "OFF", "COLOR"};

// Letters a to z in upper case; every other byte as it is.
std::string upperCase(std::string_view s);
// Blanks only, or nothing: a word position the line does not reach, or an empty last word.
bool blankOrEmpty(std::string_view word);
// The keyword of the list that word spells in another case, or empty.
std::string_view otherCase(std::string_view word, std::span<const std::string_view> keywords);
// Two or more capitals A to Z and nothing else: a word meant as a keyword.
bool capitalsOnly(std::string_view word);
// How a colour field looks: a background takes the low 3 bits of the low byte, a foreground the
// low 4 bits and blinks from 16 up ("light red", "yellow, blinking").
std::string colourLooks(int value, bool background);
// A colour of the palette as the profile would say it: 0 to 7 for the background, 0 to 15 and
// with BLINK 128 to 143 for the rest.
bool paletteColour(int value, bool background);
// s without its trailing blanks.
std::string_view trimmedRight(std::string_view s);
// A word a Unix shell would expand: $NAME, ${NAME} or a leading ~.
bool looksExpanded(std::string_view word);
// A path with a drive letter, as C:\BIN\EDIT.EXE.
bool dosPath(std::string_view word);
