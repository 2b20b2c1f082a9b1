// A file name as the shell's messages show it: its bytes as they stand, but no control byte
// reaches the output; each shows as '?'.
#pragma once

#include <string>
#include <string_view>

std::string printableName(std::string_view name);
