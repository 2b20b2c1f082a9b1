// Which profile the shell reads: the one its command line names, else the one the environment
// variable MENU_PROFILE names when it is set and not empty, else MENU.PRO in the working
// directory. The variable lets /etc/environment or a wrapper point every user at one profile.
#pragma once

#include "console/model/command_line.h"

inline constexpr char kProfileVariable[] = "MENU_PROFILE";

// The command line the profile is taken from: `commandLine` when it names a profile, else one
// naming `fromEnvironment` (the variable's value, or nullptr when it is unset).
CommandLine profileCommandLine(const CommandLine& commandLine, const char* fromEnvironment);
