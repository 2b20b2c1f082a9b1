// Which profile the shell reads: the command line, MENU_PROFILE, a login shell's system profiles,
// MENU.PRO; and what the check says of the choice.
#include "shell/profile_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "support/memory_files.h"

namespace {

using Source = ProfileChoice::Source;

// The first five rows drop one source at a time, so the order shows with the lower sources still
// there: "a.pro b.pro" gives its first word, a.pro, although the variable and both files in /sys
// exist; with an empty command line "v.pro w.pro" gives v.pro.
TEST(ProfileChoice, CommandLineThenVariableThenLoginProfilesThenDefault) {
  const std::string own = "/sys/kiosk.PRO", every = "/sys/MENU.PRO";
  const struct {
    const char* commandLine;
    // A null pointer is an unset variable. "" and "  " are set but hold no word, and must fall
    // through to the next source just as an unset one does.
    const char* variable;
    bool login;
    // The rows with a bad name also put the file that plain joining would give among those
    // present, such as "/sys/" + "" + ".PRO" = "/sys/.PRO". A choice that only joined the strings
    // would find it and fail the row.
    const char* user;
    std::vector<std::string> present;
    Source source;
    std::string name;
  } cases[] = {
      {"a.pro b.pro", "v.pro", true, "kiosk", {own, every}, Source::commandLine, "a.pro"},
      {"", "v.pro w.pro", true, "kiosk", {own, every}, Source::environment, "v.pro"},
      {"", "", true, "kiosk", {own, every}, Source::userProfile, own},
      {"", nullptr, true, "kiosk", {every}, Source::everyUserProfile, every},
      {"", "  ", true, "kiosk", {}, Source::workingDirectory, "MENU.PRO"},
      // Outside a login shell the system's profiles do not count.
      {"", nullptr, false, "kiosk", {own, every}, Source::workingDirectory, "MENU.PRO"},
      {"", "", false, "kiosk", {}, Source::workingDirectory, "MENU.PRO"},
      // A user's name that is no file name of the folder names no profile.
      {"", nullptr, true, nullptr, {own, every}, Source::everyUserProfile, every},
      {"", nullptr, true, "", {"/sys/.PRO", every}, Source::everyUserProfile, every},
      {"",
       nullptr,
       true,
       "../etc/x",
       {"/sys/../etc/x.PRO", every},
       Source::everyUserProfile,
       every},
      {"", nullptr, true, "..", {"/sys/...PRO"}, Source::workingDirectory, "MENU.PRO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.commandLine) + "|" + (c.variable ? c.variable : "(unset)") + "|" +
                 (c.user ? c.user : "(unset)") + (c.login ? " login" : ""));
    // A new set for each row: names added or opened in an earlier row would otherwise count in
    // this one.
    MemoryFiles files;
    for (const std::string& name : c.present) files.add(name, "");
    const LoginProfiles login{"/sys", c.user};
    // A null pointer, not an empty LoginProfiles, says that this is no login shell. Those rows
    // still have a user and a folder, so the flag alone decides.
    const ProfileChoice choice =
        chooseProfile(CommandLine(c.commandLine), c.variable, c.login ? &login : nullptr, files);
    EXPECT_EQ(choice.source, c.source);
    EXPECT_EQ(std::string(choice.name.view()), c.name);
    EXPECT_TRUE(files.opened.empty()) << "a profile is looked for, never opened, while choosing";
  }
}

TEST(ProfileChoice, TheCheckSaysWhichProfileAndWhy) {
  const LoginProfiles login{"/etc/menu-shell", "kiosk"};
  // Without a user there is just one system profile to name, so the last row's message lists one
  // path where the row before lists two.
  const LoginProfiles nameless{"/etc/menu-shell", nullptr};
  const struct {
    Source source;
    const LoginProfiles& login;
    std::string said;
  } cases[] = {
      {Source::commandLine, login, ""},
      {Source::environment, login, "no profile named: checking the one MENU_PROFILE names"},
      {Source::userProfile, login,
       "no profile named: checking the profile a login shell of kiosk reads (outside a login "
       "shell the menu reads MENU.PRO in the current directory)"},
      {Source::everyUserProfile, login,
       "no profile named: checking the profile a login shell reads for every user without "
       "/etc/menu-shell/kiosk.PRO (outside a login shell the menu reads MENU.PRO in the current "
       "directory)"},
      {Source::workingDirectory, login,
       "no profile named: checking MENU.PRO in the current directory, which a login shell reads "
       "too: there is no /etc/menu-shell/kiosk.PRO or /etc/menu-shell/MENU.PRO"},
      {Source::workingDirectory, nameless,
       "no profile named: checking MENU.PRO in the current directory, which a login shell reads "
       "too: there is no /etc/menu-shell/MENU.PRO"},
  };
  for (const auto& c : cases) {
    ProfileChoice choice;
    // The message is made from the source and the login profiles; the name of the choice keeps its
    // default here.
    choice.source = c.source;
    EXPECT_EQ(describeChoice(choice, c.login), c.said);
  }
}

}  // namespace
