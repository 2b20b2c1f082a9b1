// Which profile the shell reads: the one its command line names, else the one the environment
// variable MENU_PROFILE names when it is set and not empty, else MENU.PRO in the working
// directory. The variable lets /etc/environment or a wrapper point every user at one profile.
// A login shell (started as -menu_shell) gets no arguments and no variables but PAM's, so
// before MENU.PRO it looks for the profiles an administrator keeps for every user: FOLDER/USER.PRO
// for the user, else FOLDER/MENU.PRO, in the system's folder (/etc/menu-shell).
#pragma once

#include <string>
#include <string_view>

#include "console/model/command_line.h"
#include "shell/profile_lines.h"
#include "shell/profile_reader.h"

inline constexpr char kProfileVariable[] = "MENU_PROFILE";

// The system's profiles a login shell looks for.
struct LoginProfiles {
  std::string_view folder;  // absolute, without a trailing slash
  const char* user;         // the user's name ($USER), or nullptr when unset
};

struct ProfileChoice {
  enum class Source { commandLine, environment, userProfile, everyUserProfile, workingDirectory };
  Source source = Source::workingDirectory;
  ProfileName name;
};

// The profile of this command line. `fromEnvironment` is MENU_PROFILE's value (nullptr when
// unset); `login` is null outside a login shell. The system's profiles count when they exist.
ProfileChoice chooseProfile(const CommandLine& commandLine, const char* fromEnvironment,
                            const LoginProfiles* login, ProfileOpener& files);

// FOLDER/USER.PRO, or empty when the user's name is missing or is no file name of that folder
// (empty, ".", "..", or with a "/").
std::string userProfilePath(const LoginProfiles& login);
// FOLDER/MENU.PRO.
std::string everyUserProfilePath(const LoginProfiles& login);

// Why the choice fell where it did, as the profile check says it when no profile was named;
// empty when one was.
std::string describeChoice(const ProfileChoice& choice, const LoginProfiles& login);
