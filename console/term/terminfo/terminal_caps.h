// The escape strings the renderer sends, in one table keyed by capability. They come from the
// terminal's terminfo entry. When TERM is missing or unknown every capability takes its ANSI
// (ECMA-48, with the common DEC private cursor modes) default:
//
//   cup    ESC [ row ; column H      setaf  ESC [ 3n m, ESC [ 9n m for 8 to 15
//   setab  ESC [ 4n m                blink  ESC [ 5 m         bold   ESC [ 1 m
//   sgr0   ESC [ m                   civis  ESC [ ? 25 l      cnorm  ESC [ ? 25 h
//   clear  ESC [ H ESC [ 2 J         el     ESC [ K           bel    BEL (7)
//   cuf cub cuu cud  ESC [ n C/D/A/B cr     CR                cub1   BS     cud1  LF
//   csr    ESC [ top ; bottom r      rmir   ESC [ 4 l         smam   ESC [ ? 7 h
//   colors 8, no bce, no ech, rep, hpa, vpa, ri
//
// A string whose parameters are not all numbers (one with %s or %l, which make the expansion
// read a number as the address of a string) counts as absent too: such an entry is crafted, as
// nothing the programs send takes a string.
//
// An entry that lacks a capability says the terminal cannot do it: the renderer then does
// without (no colours, no hidden cursor, no erase of a run, no relative moves). Only the few it
// cannot work without (cup, sgr0, clear, el, bel, cr) keep their ANSI defaults.
//
// When the entry has setf/setb but not setaf/setab, colours go out through setf/setb, whose
// colour numbers are in PC order. Padding ($<n>) is removed: the programs run on terminals and
// emulators that need none.
#pragma once

#include <string>
#include <string_view>

#include "console/term/terminfo/terminfo_file.h"
#include "console/term/terminfo/terminfo_path.h"

enum class Cap {
  kCup,
  kSetaf,
  kSetab,
  kSetf,
  kSetb,
  kBlink,
  kBold,
  kSgr0,
  kCivis,
  kCnorm,
  kClear,
  kEl,
  kBel,
  kEch,
  kRep,
  kCuf,
  kCub,
  kCuu,
  kCud,
  kHpa,
  kVpa,
  kCr,
  kCub1,
  kCud1,
  kCsr,
  kRmir,
  kSmam,
  kRmacs,
  kRmkx,
  kRmcup,
  kKmous,  // the mouse's key: the terminal can report the mouse
  kXm,     // mouse reporting on or off (xterm's extension)
  kBd,     // bracketed paste off (xterm's extension)
  kIch1,   // insert one blank at the cursor, pushing the rest of the row right
  kIch,    // insert n blanks at the cursor, the same way
  kSmacs,  // the line-drawing set on
  kAcsc,   // which byte shows each line-drawing character (pairs of VT100 name and byte)
  kEnacs,  // makes the line-drawing set the one smacs switches to
  kRi,     // up one row in the same column (scrolling down only from the top row)
  kCount   // not a capability: the number of them
};
inline constexpr int kCapCount = static_cast<int>(Cap::kCount);

// The terminal's terminfo entry, read from its compiled file for the life of this object, so
// that the capability table and the key table can both read it. As with the system's library,
// an entry marked generic (gn) or hard-copy (hc) does not count as loaded.
class TerminfoEntry {
 public:
  // term may be null or empty (no entry is loaded then). The places searched are those this
  // process's environment names (TerminfoPlaces::fromEnvironment), for tools and tests; the
  // programs read the environment in main and hand the terminal host its places.
  explicit TerminfoEntry(const char* term);
  TerminfoEntry(const char* term, const TerminfoPlaces& places);
  TerminfoEntry(const TerminfoEntry&) = delete;
  TerminfoEntry& operator=(const TerminfoEntry&) = delete;

  bool loaded() const { return loaded_; }
  const TerminfoFile& file() const { return file_; }

 private:
  TerminfoFile file_;
  bool loaded_ = false;
};

class TerminalCaps {
 public:
  // The colours the ANSI defaults have.
  static constexpr int kAnsiColors = 8;
  // The ANSI defaults for every capability, with the given number of colours.
  static TerminalCaps ansi(int colors = kAnsiColors);
  // The loaded entry's capabilities, with the ANSI defaults only for the few it cannot do
  // without (see above); all defaults when no entry is loaded.
  static TerminalCaps fromTerminfo(const TerminfoEntry& entry);
  // The same, made in place: a table kept in a member is filled where it lives, not copied
  // there through the caller's frame (the table is 2 KB).
  explicit TerminalCaps(const TerminfoEntry& entry);
  // The capabilities of a compiled entry as it stands, generic or not.
  static TerminalCaps fromFile(const TerminfoFile& file);

  std::string_view get(Cap cap) const { return strings_[static_cast<int>(cap)]; }
  bool has(Cap cap) const { return !strings_[static_cast<int>(cap)].empty(); }
  // For tests and for terminals described by hand: replaces one string (padding removed; an
  // empty one means the terminal cannot do it), the colour count, the bce flag or whether the
  // last cell scrolls.
  TerminalCaps& set(Cap cap, std::string_view s);
  TerminalCaps& setColors(int colors);
  TerminalCaps& setBackColorErase(bool bce);
  TerminalCaps& setLastCellScrolls(bool scrolls);
  // True when the string came from the terminfo entry rather than the defaults.
  bool fromEntry(Cap cap) const { return fromEntry_[static_cast<int>(cap)]; }
  // 0 when the terminal shows no colours: then nothing but bold and blink is sent.
  int colors() const { return colors_; }
  // Erasing fills with the current background colour (terminfo bce), not the default one.
  bool backColorErase() const { return bce_; }
  // With 16 or more colours the bright foregrounds are colours 8 to 15; else they are bold.
  bool brightColors() const { return colors_ >= 16; }
  // Writing the terminal's bottom-right cell scrolls the screen (auto margins without the
  // VT100 pending-wrap behaviour), so that cell is never written directly: its glyph goes in
  // one cell to the left and an inserted blank (ich1, or ich of 1) pushes it into place.
  bool lastCellScrolls() const { return lastCellScrolls_; }

  // Escape strings for ANSI colour numbers: foreground 0 to 15, background 0 to 7.
  std::string_view foreground(int ansiColor) const { return foreground_[ansiColor & 15]; }
  std::string_view background(int ansiColor) const { return background_[ansiColor & 7]; }
  // The cursor move to a 0-based row and column. The view lasts until the next call.
  std::string_view cursorTo(int row, int column) const;
  // The capability with one or two numeric parameters, through tparm; empty when the terminal
  // lacks it. The view lasts until the next call.
  std::string_view expand(Cap cap, long p1, long p2 = 0) const;

 private:
  TerminalCaps() = default;
  // The ANSI defaults, or the capabilities of a loaded entry, put in this table.
  void takeDefaults(int colors);
  void takeFile(const TerminfoFile& file);
  void fillColors();

  std::string strings_[kCapCount];
  bool fromEntry_[kCapCount] = {};
  int colors_ = kAnsiColors;
  bool bce_ = false;
  bool lastCellScrolls_ = false;
  std::string foreground_[16];
  std::string background_[8];
};

// The capability's terminfo name, for messages and tests.
const char* capName(Cap cap);
// s with every terminfo padding request ($<5>, $<2*/>) removed.
std::string removePadding(std::string_view s);
// Whether every parameter the terminfo format s takes is a number: false when it prints one as
// a string (%s, %:-5s...) or takes its length (%l).
bool takesNumbersOnly(std::string_view s);
