// Pictures of the screen model for comparing with literal rows: characters as text (box
// characters drawn as their Unicode glyphs) and attributes as one character per cell.
#pragma once

#include <string>

#include "console/model/screen.h"

// Row `row` (1-based) as readable text: CP437 box characters as ╔═╗║╚╝, others as ASCII.
std::string pictureRow(const Screen& screen, int row);
// The foreground of each cell of a row as a hex digit, blinking ones as letters g to v.
std::string foregroundRow(const Screen& screen, int row);
// The background of each cell of a row as a digit 0 to 7.
std::string backgroundRow(const Screen& screen, int row);
// The whole screen: 25 picture rows, then 25 foreground rows, then 25 background rows.
std::string screenPicture(const Screen& screen);
