// Where a terminal's compiled terminfo entry is looked for, in the order the system's terminfo
// library uses:
//
//   $TERMINFO, then $HOME/.terminfo, then each directory of $TERMINFO_DIRS, then the
//   compiled-in list (on Debian /etc/terminfo, /lib/terminfo, /usr/share/terminfo).
//
// Each of these is a colon-separated list; an empty element stands for /etc/terminfo. Within
// a directory the entry of "xterm" is the file x/xterm. An element can also hold an entry
// itself, written out by infocmp -Q as "hex:..." or "b64:..."; it counts where one of its names
// is the one looked for. The first readable, well-formed entry wins; a damaged one is passed
// over like a missing one. A name that is empty, "." or "..", or
// holds a '/' or a ':', names no entry, so TERM cannot reach outside these directories.
#pragma once

class TerminfoFile;

// The environment's say in the search; null where a variable is not set.
struct TerminfoPlaces {
  const char* terminfo = nullptr;      // TERMINFO
  const char* home = nullptr;          // HOME
  const char* terminfoDirs = nullptr;  // TERMINFO_DIRS
  // The system's own places, compiled into its library: the list searched last, and the
  // directory an empty element stands for (the first of that list). The build asks the
  // system's infocmp for the list; Debian's is the default.
  const char* systemDirs = kSystemDirs;
  const char* systemDir = kSystemDir;

  static const char* const kSystemDirs;
  static const char* const kSystemDir;

  // The variables of this process, for main to pass on. A set-user-ID or set-group-ID program
  // ignores them, so that its caller cannot make it read files of its choosing.
  static TerminfoPlaces fromEnvironment();
};

// Looks the terminal's entry up and loads it into file; false when no place holds one.
bool loadTerminfo(const char* name, const TerminfoPlaces& places, TerminfoFile& file);
