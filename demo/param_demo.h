// The parameter demo's screen: a banner, one line per parameter from row 10, the prompt, and a
// wait for a key that is left waiting for whoever reads the keyboard next.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/model/command_line.h"
#include "console/model/console.h"

// "Parameter 3 is "abc"": one text, so the interrupt key is acted on after the whole line.
// A parameter from the command line can be longer than a 255-byte text, hence the plain buffer.
inline std::string_view parameterLine(char (&buffer)[CommandLine::kMaxTail + 32], int number,
                                      std::string_view argument) {
  std::size_t size = 0;
  auto put = [&](std::string_view s) {
    for (char c : s) buffer[size++] = c;
  };
  put("Parameter ");
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  while (count > 0) buffer[size++] = digits[--count];
  put(" is \"");
  put(argument);
  put("\"");
  return {buffer, size};
}

// Everything up to the prompt, on a console that has just started.
inline void showParameters(Console& console, const CommandLine& commandLine) {
  console.clearWindow();
  console.setForeground(7);
  console.writeLine("program to illustrate passing parameters from menu program...");
  console.moveCursor(1, 10);
  const int count = commandLine.argumentCount();
  char buffer[CommandLine::kMaxTail + 32];
  for (int i = 1; i <= count; ++i)
    console.writeLine(parameterLine(buffer, i, commandLine.argument(i)));
  console.writeLine();
  console.writeLine();
  console.writeLine("Press any key to return to calling program");
}

// Sleeps until a key (or the interrupt key) is waiting; takes nothing.
inline void waitForAnyKey(Console& console) {
  while (!console.keyWaiting()) console.waitForKey(-1);
}
