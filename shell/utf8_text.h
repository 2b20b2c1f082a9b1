// UTF-8 as profiles written on Unix hold it: decoding one well-formed sequence (no overlong
// forms, no surrogates, nothing above U+10FFFF) and encoding a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the well-formed multi-byte sequence at the start of bytes (2 to 4), storing its
// character in c; 0 when bytes start with ASCII or with anything that is not such a sequence.
std::size_t utf8Sequence(std::string_view bytes, char32_t& c);

// Appends c encoded in UTF-8.
void appendUtf8(std::string& out, char32_t c);

// True for valid UTF-8 holding at least one character beyond ASCII: text written in UTF-8.
bool writtenInUtf8(std::string_view text);
