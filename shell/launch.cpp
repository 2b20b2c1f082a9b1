// Launching an entry: the screen is cleared and handed to the program, the menu is repainted
// when it ends, and a failed start is reported under the frames.
#include "shell/launch.h"

#include "shell/launch_error.h"
#include "shell/pause_line.h"

void Launcher::launchEntry(int index) {
  console_.setForeground(7);
  console_.setBackground(0);
  console_.clearWindow();
  const MenuEntry& entry = profile_.entry(index);
  console_.suspend();
  launchError_ = starter_.runProgram(entry.program, entry.parameters);
  console_.resume();
  // A program that ran leaves its output on the screen to be read, when the profile asks so.
  if (launchError_ == 0 && profile_.pauseAfterProgram)
    console_.pauseForKey(pauseLine(starter_.programEnd()).view());
  screen_.paintMenu();
  if (launchError_ != 0) reportFailure(entry);
}

void Launcher::reportFailure(const MenuEntry& entry) {
  console_.setForeground(lowByte(profile_.pfkeyColor));
  console_.moveCursor(20, 23);
  Text<61> where(entry.name);
  where.append(' ');
  where.append(entry.program);
  console_.writeText(where);
  console_.moveCursor(20, 22);
  Text<20> number(kLaunchErrorPrefix);
  appendDecimal(number, launchError_);
  console_.writeText(number);
  console_.moveCursor(35, 22);
  console_.setForeground(lowByte(profile_.namesColor));
  if (const LaunchErrorText* text = launchErrorText(launchError_)) console_.writeText(text->screen);
}
