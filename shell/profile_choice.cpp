/*
 * Picks one profile name by trying the sources in falling order of precedence and returning at the
 * first that gives one, then puts that choice into words. Names from the command line, the
 * environment and the final default are taken without asking whether the file exists; only the two
 * login profiles are probed. The description rebuilds the login paths, so it needs the same
 * LoginProfiles the choice was made with.
 */
#include "shell/profile_choice.h"

namespace {

bool fileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

}  // namespace

// The null test has to come first, because making a string_view from a null pointer is undefined.
std::string userProfilePath(const LoginProfiles& login) {
  // The name is part of a path: one that would climb out of the folder or into another is
  // nobody's profile.
  if (login.user == nullptr || !fileName(login.user)) return {};
  // The user's name keeps its case: guest gives guest.PRO, not GUEST.PRO.
  return std::string(login.folder) + "/" + login.user + ".PRO";
}

std::string everyUserProfilePath(const LoginProfiles& login) {
  return std::string(login.folder) + "/" + std::string(kDefaultProfileName);
}

ProfileChoice chooseProfile(const CommandLine& commandLine, const char* fromEnvironment,
                            const LoginProfiles* login, ProfileOpener& files) {
  using Source = ProfileChoice::Source;
  ProfileChoice choice;
  if (commandLine.argumentCount() > 0) {
    choice.source = Source::commandLine;
    choice.name.assign(commandLine.argument(1));
    return choice;
  }
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
    // The value is parsed as a command line is, and only its first argument counts.
    const CommandLine named(fromEnvironment);
    // A value of blanks names nothing: the rules below choose.
    if (named.argumentCount() > 0) {
      choice.source = Source::environment;
      choice.name.assign(named.argument(1));
      return choice;
    }
  }
  if (login != nullptr) {
    // An empty path, from an unusable user name, is never probed; the search goes on to the shared
    // profile.
    if (const std::string own = userProfilePath(*login);
        !own.empty() && files.exists(own.c_str())) {
      choice.source = Source::userProfile;
      choice.name.assign(own);
      return choice;
    }
    if (const std::string every = everyUserProfilePath(*login); files.exists(every.c_str())) {
      choice.source = Source::everyUserProfile;
      choice.name.assign(every);
      return choice;
    }
  }
  choice.source = Source::workingDirectory;
  choice.name.assign(kDefaultProfileName);
  return choice;
}

std::string describeChoice(const ProfileChoice& choice, const LoginProfiles& login) {
  using Source = ProfileChoice::Source;
  const std::string own = userProfilePath(login);
  const std::string every = everyUserProfilePath(login);
  const std::string outside =
      " (outside a login shell the menu reads MENU.PRO in the current directory)";
  switch (choice.source) {
    case Source::commandLine:
      // An empty reason makes the profile check leave out its opening note.
      return {};
    case Source::environment:
      return "no profile named: checking the one MENU_PROFILE names";
    case Source::userProfile:
      // user is not null here: this source is chosen only when userProfilePath gave a path.
      return "no profile named: checking the profile a login shell of " + std::string(login.user) +
             " reads" + outside;
    case Source::everyUserProfile:
      return "no profile named: checking the profile a login shell reads for every user" +
             (own.empty() ? std::string() : " without " + own) + outside;
    case Source::workingDirectory:
      return "no profile named: checking MENU.PRO in the current directory, which a login shell "
             "reads too: there is no " +
             (own.empty() ? std::string() : own + " or ") + every;
  }
  return {};
}
