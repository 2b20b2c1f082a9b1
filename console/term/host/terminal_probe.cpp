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
  // How far the cursor went: one cell for the glyph decoded as UTF-8, two for its two bytes on
  // an 8-bit terminal, and two more where the repeat was made (of the glyph, or its last byte).
  constexpr int kUtf8Repeated = 3, kUtf8Once = 1, kBytesRepeated = 4, kBytesOnce = 2;
  switch (column - kProbeColumn) {
    case kUtf8Repeated:
      return {true, true, Repeat::kAll};
    case kUtf8Once:
      return {true, true, Repeat::kNone};
    case kBytesRepeated:
      return {true, false, Repeat::kSingleByte};
    case kBytesOnce:
      return {true, false, Repeat::kNone};
    default:
      return {};
  }
}
