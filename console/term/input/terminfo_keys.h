// Adds the key strings of the terminal's terminfo entry to a key decoder.
#pragma once

#include "console/term/input/key_decoder.h"

class TerminfoEntry;

// Reads kf1.. , kpp, knp, khome, kend, kich1, kdch1 and the cursor keys of the entry and adds
// those that are escape sequences; they override a built-in sequence that reads the same. Does
// nothing when no entry is loaded.
void addTerminfoKeys(const TerminfoEntry& entry, KeyDecoder& decoder);
