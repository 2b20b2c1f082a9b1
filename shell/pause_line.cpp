// The pause line's words.
#include "shell/pause_line.h"

#include <cstring>

Text<80> pauseLine(const ProgramEnd& end) {
  Text<80> line;
  if (end.signal != 0) {
    line.assign("Ended by signal ");
    appendDecimal(line, end.signal);
    // The short name is ASCII in every locale, unlike the description.
    if (const char* name = sigabbrev_np(end.signal)) {
      line.append(" (SIG");
      line.append(name);
      line.append(')');
    }
    line.append(". ");
  } else if (end.status != 0) {
    line.assign("Exit status ");
    appendDecimal(line, end.status);
    line.append(". ");
  }
  line.append(kPausePrompt);
  return line;
}
