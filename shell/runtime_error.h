// The run-time error report of a profile read that failed, and the exit status that goes with it.
#pragma once

#include <cstdint>

#include "console/model/text.h"
#include "shell/profile_lines.h"

// The platform's error number as the run-time error report shows it and the program's exit
// status: its low 8 bits, never 0.
std::uint8_t runtimeErrorNumber(int platformError);

// "Runtime error NNN at SSSS:OOOO." and CR LF.
Text<40> runtimeErrorReport(std::uint8_t number, std::uint16_t segment, std::uint16_t offset);
// The report for a failed profile read: the operation's number, then the profile line (FFFF
// for line 65535 and beyond).
Text<40> runtimeErrorReport(const FileFailure& failure);
