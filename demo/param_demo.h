// The parameter demo's screen: a banner, one line per parameter from row 10, the prompt, and a
// wait for a key that is left waiting for whoever reads the keyboard next.
#pragma once

#include <cstddef>
#include <string_view>

#include "console/model/command_line.h"
#include "console/model/console.h"

// The parameters of main's arguments by the command-line rule (argv[1] onwards joined with
// single blanks, split into the runs of bytes above 32), read where they stand: as many and as
// long as the program was given.
class Parameters {
 public:
  Parameters(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

  // Calls f(number, text) for each parameter in order, numbered from 1.
  template <typename F>
  void forEach(F f) const {
    int number = 0;
    for (int i = 1; i < argc_ && argv_[i] != nullptr; ++i) {
      const std::string_view argument(argv_[i]);
      std::size_t at = 0;
      for (std::string_view word; !(word = nextWord(argument, at)).empty();) f(++number, word);
    }
  }

 private:
  int argc_;
  const char* const* argv_;
};

// "Parameter 3 is "abc"": one line for the interrupt key, which is acted on after the whole
// line. The parts go into the model as they are; only the line's end meets the console.
inline void writeParameterLine(Console& console, int number, std::string_view argument) {
  char digits[12];
  std::size_t count = sizeof digits;
  do {
    digits[--count] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0);
  Screen& screen = console.screen();
  screen.writeText("Parameter ");
  screen.writeText({digits + count, sizeof digits - count});
  screen.writeText(" is \"");
  screen.writeText(argument);
  console.writeLine("\"");
}

// Everything up to the prompt, on a console that has just started.
inline void showParameters(Console& console, const Parameters& parameters) {
  console.clearWindow();
  console.setForeground(7);
  console.writeLine("program to illustrate passing parameters from menu program...");
  console.moveCursor(1, 10);
  parameters.forEach([&](int number, std::string_view argument) {
    if (!console.ending()) writeParameterLine(console, number, argument);
  });
  console.writeLine();
  console.writeLine();
  console.writeLine("Press any key to return to calling program");
}

// Sleeps until a key (or the interrupt key, or an end) is waiting; takes nothing.
inline void waitForAnyKey(Console& console) {
  while (!console.keyWaiting()) console.waitForKey(-1);
}
