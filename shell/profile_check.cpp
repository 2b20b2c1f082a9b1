// The profile check: the reader reads the profile through one raw pass over its bytes, with the
// findings observer listening, and the check ends with what only the whole file tells.
#include "shell/profile_check.h"

#include <cstring>
#include <memory>
#include <string>

#include "shell/findings_observer.h"
#include "shell/profile.h"
#include "shell/profile_raw_pass.h"
#include "shell/profile_reader.h"
#include "shell/runtime_error.h"

int checkProfile(const CommandLine& commandLine, ProfileOpener& files, ProgramFiles& programs,
                 const GlyphTable& glyphs, CheckOutput& out) {
  return checkProfile(profileName(commandLine), files, programs, glyphs, out);
}

int checkProfile(std::string_view name, ProfileOpener& files, ProgramFiles& programs,
                 const GlyphTable& glyphs, CheckOutput& out, std::string_view why) {
  // The reader and the observer are given this one pass, so the line count asked of it at the end
  // belongs to the same read of the file.
  RawProfilePass pass(files);
  FindingsObserver check(name, programs, glyphs, out, pass);
  if (!why.empty()) check.note(0, std::string(why));
  // The profile read into, some kilobytes, is on the heap rather than the stack.
  const auto profile = std::make_unique<MenuProfile>();
  const ProfileOutcome outcome = readProfile(*profile, name, pass, &check);
  check.finish();
  if (outcome.status == ProfileOutcome::Status::openFailed) {
    // An errno value: strerror words it, and runtimeErrorNumber gives the status the shell ends
    // with.
    const int error = outcome.failure.error;
    check.summarise();
    check.error(0, "cannot be opened (" + std::string(std::strerror(error)) +
                       "): the shell shows \"Error opening menu profile " + check.name() +
                       "\" and ends with status " + std::to_string(runtimeErrorNumber(error)));
    return kCheckUnreadable;
  }
  if (outcome.status == ProfileOutcome::Status::readFailed) {
    Text<40> report = runtimeErrorReport(outcome.failure);
    // The report may end in CR or LF, which has to go before the text is quoted inside a one-line
    // finding.
    std::string text(report.view());
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    check.summarise();
    check.error(outcome.failure.line,
                "reading fails: the shell writes \"" + text + "\" and ends with status " +
                    std::to_string(runtimeErrorNumber(outcome.failure.error)));
    return kCheckUnreadable;
  }
  // 0 means no unread part was reported. A line number can still have no lines behind it, so the
  // count is tested too before the warning is given.
  if (check.unreadFrom() != 0) {
    const std::uint32_t unread = pass.linesFrom(check.unreadFrom());
    if (unread > 0)
      check.warning(check.unreadFrom(),
                    std::to_string(unread) + (unread == 1 ? " line" : " lines") +
                        " from here on never read: the menu holds 30 entries at most");
  }
  check.summarise();
  // The warning on unread lines has been given by now, so it counts towards the status.
  return check.warnings() > 0 ? kCheckWarnings : kCheckClean;
}
