// menu_shell --import [FILE]: converts a profile written the Unix way (FILE, or standard input
// without it) and writes the profile the shell reads to standard output; findings go to
// standard error. Nothing is written in place.
#pragma once

// The exit status: 0, 1 when something did not fit, 2 when FILE cannot be read or the output
// cannot be written.
int runImport(int argc, char** argv);
