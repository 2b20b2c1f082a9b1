// The screen of a profile that cannot be opened.
#pragma once

#include <string_view>

#include "console/model/console.h"

// The message for a profile that cannot be opened, on a cleared screen, with the whole name; the
// cursor is left at the start of the line below it.
void showOpenFailure(Console& console, std::string_view name);
