// The profile reader: fills the MenuProfile from the menu profile file. SET lines set colours,
// shown flags and rows; the MENU line gives the title and starts the block of up to 30
// fixed-column entry lines. The reader never ends the program: it tells its caller how the
// reading went, and the two failure outputs are here for the caller to show.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/model/command_line.h"
#include "console/model/console.h"
#include "console/model/text.h"
#include "shell/profile.h"
#include "shell/profile_files.h"
#include "shell/split_line.h"

inline constexpr std::string_view kDefaultProfileName = "MENU.PRO";
// The name used to open the file is at most this long; the message shows the whole name.
inline constexpr std::size_t kOpenNameLimit = 79;

struct ProfileOutcome {
  enum class Status { read, openFailed, readFailed };
  Status status = Status::read;
  Text<255> name;       // the file name as chosen, whole
  FileFailure failure;  // what failed, for readFailed
};

// Sets the defaults, then reads the file named by the first parameter of commandLine, else
// "MENU.PRO", once from front to back, and closes it.
ProfileOutcome readProfile(MenuProfile& profile, const CommandLine& commandLine,
                           ProfileFiles& files);

// The row that row code n names: 1 to 4 for codes 1 to 4, 16 to 19 for codes 5 to 8, else 0.
std::int16_t rowCode(std::int16_t n);

// The value of a number word: optional blanks, an optional sign, then "$" and hexadecimal
// digits or decimal digits, nothing after. A word that is not such a number, or whose value
// does not fit 32 bits, counts as 0. The result keeps the low 16 bits.
std::int16_t numberWord(std::string_view word);

// Applies the SET line cut into words; lines whose item or action is unknown change nothing.
void applyDirective(MenuProfile& profile, const LineWords& words);

// The message for a profile that cannot be opened, on a cleared screen, with the whole name.
void showOpenFailure(Console& console, std::string_view name);

// The platform's error number as the run-time error report shows it and the program's exit
// status: its low 8 bits, never 0.
std::uint8_t runtimeErrorNumber(int platformError);

// "Runtime error NNN at SSSS:OOOO." and CR LF.
Text<40> runtimeErrorReport(std::uint8_t number, std::uint16_t segment, std::uint16_t offset);
// The report for a failed profile read: the operation's number, then the profile line (FFFF
// for line 65535 and beyond).
Text<40> runtimeErrorReport(const FileFailure& failure);
