#include "shell/profile_choice.h"

CommandLine profileCommandLine(const CommandLine& commandLine, const char* fromEnvironment) {
  if (commandLine.argumentCount() > 0 || fromEnvironment == nullptr || *fromEnvironment == '\0')
    return commandLine;
  return CommandLine(fromEnvironment);
}
