// The take-over and the restores, built part by part from the terminal's entry.
#include "console/term/output/terminal_resets.h"

#include "console/term/output/line_drawing.h"
#include "console/term/terminfo/mouse_support.h"

namespace {

constexpr std::string_view k1049Off = "\x1b[?1049l";

// The part of a left-over screen mode string that switches to the normal screen: xterm's
// "restore cursor and normal screen" also pops a saved title in some entries, which is not ours
// to pop.
std::string_view normalScreen(std::string_view rmcup) {
  return rmcup.find(k1049Off) != std::string_view::npos ? k1049Off : rmcup;
}

}  // namespace

TerminalResets::TerminalResets(const TerminalCaps& caps, int rows, bool mouseReporting) {
  const bool lineDrawing = hasLineDrawingSet(caps);
  const bool sgr0EndsSet = sgr0EndsLineDrawing(caps);
  // Every mouse tracking mode off, on a terminal whose entry knows the mouse or that the frames
  // ask for reports; the entry's own XM string would end only the modes it turns on itself.
  const std::string_view mouseOff = mouseReporting || caps.has(Cap::kKmous) || caps.has(Cap::kXm)
                                        ? "\x1b[?1000;1002;1003;1006l"
                                        : "";

  if (caps.has(Cap::kCsr)) {
    drawState.append(caps.expand(Cap::kCsr, 0, rows - 1));
    drawState.append("\x1b[?6l");  // origin mode goes with the scroll region
  }
  drawState.append(caps.get(Cap::kRmir));
  if (!sgr0EndsSet) drawState.append(caps.get(Cap::kRmacs));
  // The entry's strings may only shift back to G0 (SI): G0 itself is made ASCII again on a
  // terminal with DEC margins, as a program may have made it the line-drawing set.
  constexpr std::string_view kAsciiG0 = "\x1b(B";
  if (caps.has(Cap::kCsr) && caps.get(Cap::kSgr0).find(kAsciiG0) == std::string_view::npos &&
      caps.get(Cap::kRmacs).find(kAsciiG0) == std::string_view::npos)
    drawState.append(kAsciiG0);
  // Auto-wrap on: the entry's own string, or the DEC mode on a terminal with DEC margins whose
  // entry does not list it (tmux's).
  if (caps.has(Cap::kSmam))
    drawState.append(caps.get(Cap::kSmam));
  else if (caps.has(Cap::kCsr))
    drawState.append("\x1b[?7h");
  // Where smacs shifts to G1, G1 must hold the line-drawing set (a program may have changed it).
  if (lineDrawing) drawState.append(caps.get(Cap::kEnacs));
  drawState.append(normalScreen(caps.get(Cap::kRmcup)));
  // What a program may have switched on and the menu has no use for.
  drawState.append(caps.get(Cap::kRmkx));
  drawState.append(mouseOff);
  drawState.append(caps.get(Cap::kBd));

  if (mouseReporting) mouseOn = kMouseReportingOn;

  // While the frames own the terminal the take-over has put all that right, and the Meta-key
  // mode goes back as found. While a program has it (or before the first frame) the same
  // resets, with the normal screen chosen without xterm's cursor restore, which would move the
  // cursor away from where the program leaves it.
  restoreOwned.assign(caps.get(Cap::kSgr0));
  // A frame cut short may have left the line-drawing set on.
  if (lineDrawing && !sgr0EndsSet) restoreOwned.append(caps.get(Cap::kRmacs));
  restoreOwned.append(caps.get(Cap::kCnorm));
  restoreUnowned = restoreOwned;
  restoreOwned.append(kMetaRestore);
  restoreAnyState = restoreOwned;
  // The take-over switched every other mouse mode off: only the menu's own go off here.
  if (mouseReporting) restoreOwned.append(kMouseReportingOff);
  restoreUnowned.append(caps.get(Cap::kRmkx));
  restoreUnowned.append(mouseOff);
  restoreUnowned.append(caps.get(Cap::kBd));
  if (caps.get(Cap::kRmcup).find(k1049Off) != std::string_view::npos)
    restoreUnowned.append("\x1b[?1047l");
  // Whatever the state: a mode restore the terminal has no saved value for does nothing.
  restoreAnyState.append(caps.get(Cap::kRmkx));
  restoreAnyState.append(mouseOff);
  restoreAnyState.append(caps.get(Cap::kBd));
}
