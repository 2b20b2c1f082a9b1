// A file name as the shell's messages show it: its bytes as they stand, but no control reaches
// the output. Each C0 control byte and DEL, each C1 control written in UTF-8 (U+0080 to U+009F)
// and each byte 0x80 to 0x9F outside a UTF-8 character (a C1 control to an 8-bit terminal)
// shows as '?'.
#pragma once

#include <string>
#include <string_view>

std::string printableName(std::string_view name);
