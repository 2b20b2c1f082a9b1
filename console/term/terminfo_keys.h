// Adds the key strings of the current terminfo entry to a key decoder.
#pragma once

#include "console/term/key_decoder.h"

// Reads kf1.. , kpp, knp, khome, kend, kich1, kdch1 and the cursor keys of the entry set up by
// setupterm and adds those that are escape sequences; they override a built-in sequence that
// reads the same. Does nothing when no entry is set up.
void addTerminfoKeys(KeyDecoder& decoder);
