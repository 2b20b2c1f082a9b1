// Turning a profile written the Unix way into the one the shell reads as it was meant. The
// input may have LF or CR LF line ends, UTF-8 or code page 437 text and a UTF-8 byte-order
// mark; its entry lines may stand in the fixed columns or be written as
// name<TAB>program<TAB>parameters. The result has CR LF line ends, code page 437 bytes and
// every entry in its columns. Converting a result again gives the same bytes.
#pragma once

#include <string>
#include <string_view>

#include "shell/check_report.h"
#include "shell/program_files.h"

// The import's exit statuses.
inline constexpr int kImportClean = 0;       // every character and field fits
inline constexpr int kImportFindings = 1;    // a character or a field did not fit
inline constexpr int kImportUnreadable = 2;  // the file cannot be read

// Converts the whole file `input` into `output`. What does not fit (a character code page 437
// lacks, written as '?'; a field longer than its columns, cut to them) is told to `findings` as
// "NAME:LINE: ..." lines. Gives kImportClean or kImportFindings.
int importProfile(std::string_view name, std::string_view input, std::string& output,
                  CheckOutput& findings);

// What the profile check finds in `output`, the profile an import wrote, told to `findings` as
// the import's own: its warnings and errors only (a note says what a line does, which the
// import does not), under the name of the file imported, whose lines they are. Gives
// kImportFindings when there is one, else kImportClean.
int checkImported(std::string_view name, std::string_view output, ProgramFiles& programs,
                  CheckOutput& findings);
