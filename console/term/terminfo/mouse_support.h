// Whether a program may ask the terminal for mouse reports, and the sequence that turns them on:
// xterm's button-event mode (1000: presses, releases and wheel steps, never pointer
// motion) with the SGR encoding (1006), which terminals without it ignore, sending the X10 form
// instead.
#pragma once

#include <string_view>

#include "console/term/terminfo/terminal_caps.h"

inline constexpr std::string_view kMouseReportingOn = "\x1b[?1000h\x1b[?1006h";
// Exactly the modes turned on above, off again.
inline constexpr std::string_view kMouseReportingOff = "\x1b[?1000;1006l";

// True when TERM names a terminal known to speak xterm's mouse protocol, whatever its entry
// says (many are used under a TERM whose entry is not installed).
bool xtermLikeTerm(std::string_view term);

// Whether to ask for mouse reports: never when the environment's MENU_MOUSE is "0", else when
// the terminal's entry describes a mouse (kmous, what a report starts with, or XM, how
// reporting is switched) or TERM is xterm-like. menuMouse and term may be null.
bool mouseReportingWanted(const char* menuMouse, const char* term, const TerminalCaps& caps);
