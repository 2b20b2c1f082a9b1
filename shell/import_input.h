// What menu_shell --import reads: a regular file or a pipe, read whole, and never more than any
// profile could hold, so that a device such as /dev/zero or a runaway pipe is refused instead of
// filling the memory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

#include "console/model/host_result.h"

// Past any profile: thirty entries and their settings take a few KB, and comment lines are
// free, but a file of a megabyte is not a profile.
inline constexpr std::size_t kImportLimit = 1024 * 1024;

// Whether a file of this type (st_mode) is read: a regular file or a pipe, never a device, a
// directory or a socket.
bool importableType(mode_t mode);

struct ImportInput {
  HostError error;        // the read that failed
  bool tooLarge = false;  // more than the limit: text holds the first limit bytes
};

// Reads what is open on fd into text (replacing what it held), to its end or until it holds more
// than limit bytes.
ImportInput readImportInput(int fd, std::string& text, std::size_t limit = kImportLimit);
