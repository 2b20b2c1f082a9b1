// The line that asks for a key after a program ran, when the profile says SET PAUSE ON: it
// says how the program ended unless it ended well, then what to press.
#pragma once

#include "console/model/console_host.h"
#include "console/model/text.h"

inline constexpr std::string_view kPausePrompt = "Press any key to return to the menu";

// "Press any key to return to the menu" after an exit status of 0; "Exit status 3. Press ..."
// after another; "Ended by signal 15 (SIGTERM). Press ..." after a signal.
Text<80> pauseLine(const ProgramEnd& end);
