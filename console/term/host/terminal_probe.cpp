// The start-up probe: when to ask, what to write and what the answer means.
#include "console/term/host/terminal_probe.h"

#include <cstring>

bool terminalCanAnswer(const char* term, const TerminfoEntry& entry, const TerminalCaps& caps) {
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return false;
  // A file was found that does not count as an entry: hard-copy or generic.
  if (entry.file().loaded() && !entry.loaded()) return false;
  return !entry.loaded() || caps.fromEntry(Cap::kCup);
}

Text<32> probeBytes(const TerminalCaps& caps) {
  Text<32> bytes(caps.cursorTo(kProbeRow - 1, kProbeColumn - 1));
  bytes.append("\xc3\xa9\x1b[2b\x1b[6n");
  return bytes;
}

ProbeAnswer readProbeAnswer(int row, int column) {
  using Repeat = Renderer::Repeat;
  if (row != kProbeRow) return {};
  switch (column - kProbeColumn) {
    case 3:
      return {true, true, Repeat::kAll};
    case 1:
      return {true, true, Repeat::kNone};
    case 4:
      return {true, false, Repeat::kSingleByte};
    case 2:
      return {true, false, Repeat::kNone};
    default:
      return {};
  }
}
