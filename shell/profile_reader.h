// The profile reader: fills the MenuProfile from the menu profile file. SET lines set colours,
// shown flags and rows; the MENU line gives the title and starts the block of up to 30
// fixed-column entry lines. The reader never ends the program: it tells its caller how the
// reading went (open_failure.h and runtime_error.h give what the caller shows of a failure).
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/model/command_line.h"
#include "console/model/text.h"
#include "shell/profile.h"
#include "shell/profile_lines.h"
#include "shell/split_line.h"

inline constexpr std::string_view kDefaultProfileName = "MENU.PRO";

// A profile file's name, kept whole up to the system's limit on a path (PATH_MAX, its NUL
// included). A longer name is kept cut, for the message only: it is never opened. The name is
// made once at start-up and holds only the bytes it has.
class ProfileName {
 public:
  static constexpr std::size_t kMax = PATH_MAX - 1;

  void assign(std::string_view name) {
    tooLong_ = name.size() > kMax;
    name_.assign(name.substr(0, kMax));
  }
  std::string_view view() const { return name_; }
  operator std::string_view() const { return view(); }  // NOLINT: implicit on purpose
  const char* c_str() const { return name_.c_str(); }
  std::size_t size() const { return name_.size(); }
  // The name given was longer than the system allows (ENAMETOOLONG).
  bool tooLong() const { return tooLong_; }

  friend bool operator==(const ProfileName& a, std::string_view b) { return a.view() == b; }

 private:
  std::string name_;
  bool tooLong_ = false;
};

// What the reader makes of the profile, told line by line as it reads. Every call does nothing
// by default; the shell passes no observer, and the profile check turns the calls into findings.
class ProfileObserver {
 public:
  enum class Setting { shown, row, colour };
  // Why a line of the directive part changed nothing.
  enum class Unapplied {
    notDirective,   // word 1 is not SET and does not begin with MENU
    unknownAction,  // word 3 is not ON, OFF or COLOR
    unknownItem,    // word 2 is no item at all
    notForAction,   // the item has no such action, as BACK has no OFF
  };

  virtual ~ProfileObserver() = default;

  // A line of the directive part: its text as the reader split it (at most 80 characters; the
  // words are splitLine's); `beyond` characters after it were skipped with the line end.
  virtual void directiveLine(std::uint32_t /*line*/, std::string_view /*text*/,
                             std::size_t /*beyond*/) {}
  // Word 4 of a SET line read as a number; a word that is not one counts as 0.
  virtual void numberRead(std::string_view /*word*/, bool /*valid*/, std::int16_t /*value*/) {}
  // The item's setting now holds value.
  virtual void settingChanged(std::string_view /*item*/, Setting /*setting*/, int /*value*/) {}
  // An ON line whose row code names no row: the item's row stays.
  virtual void rowKept(std::string_view /*item*/, std::int16_t /*code*/, std::uint8_t /*row*/) {}
  virtual void lineUnapplied(Unapplied /*why*/) {}
  // The MENU line; the block of entry lines follows.
  virtual void menuLine(std::uint32_t /*line*/) {}
  // Entry `index` (1 to 30) as read from a line of the block; `beyond` characters after
  // column 80 were skipped.
  virtual void entryRead(std::uint32_t /*line*/, int /*index*/, const MenuEntry& /*entry*/,
                         std::size_t /*beyond*/) {}
  // The block ended after entry `last`, at the end of the file or, when `last` is 30, with
  // line `nextLine` the first one never read.
  virtual void blockEnded(int /*last*/, std::uint32_t /*nextLine*/) {}
  // The title as read: word 2 of the last line split.
  virtual void titleSet(std::string_view /*title*/) {}
};

struct ProfileOutcome {
  enum class Status { read, openFailed, readFailed };
  Status status = Status::read;
  ProfileName name;     // the file name as chosen, whole
  FileFailure failure;  // what failed, for openFailed (its error number) and readFailed
};

// The name of the profile that commandLine chooses: its first parameter, else "MENU.PRO".
std::string_view profileName(const CommandLine& commandLine);

// Sets the defaults, then reads the file named by the first parameter of commandLine, else
// "MENU.PRO", once from front to back, and closes it. An observer hears what each line does.
ProfileOutcome readProfile(MenuProfile& profile, const CommandLine& commandLine,
                           ProfileOpener& files, ProfileObserver* observer = nullptr);
// The same for the file named `name`, whole.
ProfileOutcome readProfile(MenuProfile& profile, std::string_view name, ProfileOpener& files,
                           ProfileObserver* observer = nullptr);

// Applies the SET line cut into words; lines whose item or action is unknown change nothing.
void applyDirective(MenuProfile& profile, const DirectiveWords& words,
                    ProfileObserver* observer = nullptr);
