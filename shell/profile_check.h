// The profile check: reads a profile exactly as the shell does and says, line by line, what the
// shell makes of it, as compilers do: "FILE:LINE: note: ..." for what a line does and
// "FILE:LINE: warning: ..." for a line that is ignored or suspicious. The profile language has
// no error messages of its own (a misspelt keyword silently does nothing), so this is how a
// user finds out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/model/command_line.h"
#include "console/model/cp437.h"
#include "shell/check_report.h"
#include "shell/profile_lines.h"
#include "shell/program_files.h"

// The check's exit statuses.
inline constexpr int kCheckClean = 0;       // nothing ignored or suspicious
inline constexpr int kCheckWarnings = 1;    // at least one warning
inline constexpr int kCheckUnreadable = 2;  // the profile cannot be opened or read

// Checks the profile that the shell would read with this command line (its first parameter, or
// "MENU.PRO"). Profile bytes are written as their code page 437 glyphs from `glyphs`.
int checkProfile(const CommandLine& commandLine, ProfileOpener& files, ProgramFiles& programs,
                 const GlyphTable& glyphs, CheckOutput& out);
// The same for the profile named `name`, whole; `why`, when not empty, is said first as a note
// on the file (why this profile was the one checked).
int checkProfile(std::string_view name, ProfileOpener& files, ProgramFiles& programs,
                 const GlyphTable& glyphs, CheckOutput& out, std::string_view why = {});
