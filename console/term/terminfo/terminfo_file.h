// A compiled terminfo entry, read from its file: the header, the names, the boolean, number
// and string sections, the string table and the optional extended section of user-defined
// capabilities. Both number layouts are read: 16-bit numbers (magic 0432) and 32-bit ones
// (magic 01036). Absent (-1) and cancelled (-2) capabilities read as absent.
//
// The file is outside input (TERMINFO may name any directory), so every count and offset is
// checked against the bytes read: a file that is cut short or whose sections do not fit is no
// entry at all, and a string whose offset lies outside the table, or that has no terminating
// NUL there, is absent. The bytes are kept in storage the size of the entry read (an entry
// holds at most 32768 bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

class TerminfoFile {
 public:
  static constexpr std::size_t kMaxSize = 32768;

  // Reads the entry in the file at path (a regular file; at most kMaxSize bytes of it). False,
  // and no entry, when the file cannot be read or is not a well-formed entry.
  bool load(const char* path);
  // Takes the bytes of an entry (at most kMaxSize of them). False, and no entry, when they are
  // not a well-formed entry.
  bool parse(const unsigned char* bytes, std::size_t size);
  // Takes an entry written out as text, "hex:" and two hexadecimal digits a byte, or "b64:" and
  // base64 (either alphabet), as infocmp -Q writes it. Tabs and line breaks in it are passed
  // over. False, and no entry, when the text is not such a dump of a well-formed entry.
  bool parseDump(std::string_view text);

  bool loaded() const { return loaded_; }
  void clear() { loaded_ = false; }
  // The standard capabilities, by their position in the entry's sections: a flag that is set;
  // a number (negative when absent or cancelled); a string (null when absent or cancelled).
  bool flag(int index) const;
  int number(int index) const;
  const char* string(int index) const;
  // A user-defined string capability by name (XM, BD...); null when the entry lacks it.
  const char* extendedString(std::string_view name) const;
  // The names line: the terminal's names separated by '|', the last one its description.
  std::string_view names() const;
  // Whether name is one of the names on the names line.
  bool hasName(std::string_view name) const;

 private:
  // The section offsets, worked out from the bytes in data_. Counts are in entries.
  struct Layout {
    std::size_t namesSize = 0;
    std::size_t flagsAt = 0, flagCount = 0;
    std::size_t numbersAt = 0, numberCount = 0;
    std::size_t offsetsAt = 0, stringCount = 0;
    std::size_t tableAt = 0, tableSize = 0;
    std::size_t extendedOffsetsAt = 0, extendedStringCount = 0;
    std::size_t extendedNamesAt = 0,
                extendedNameCount = 0;  // name offsets: flags, numbers, strings
    std::size_t extendedTableAt = 0, extendedTableSize = 0;
    std::size_t extendedNamesBase = 0;  // where the names begin, within the extended table
  };

  bool layOut();
  int readNumber(std::size_t at) const;
  // The NUL-terminated string at offset within a table of size bytes at tableAt; null when the
  // offset is negative (absent or cancelled), past the table or has no NUL within it.
  const char* tableString(std::size_t offsetAt, std::size_t tableAt, std::size_t size) const;

  bool loaded_ = false;
  std::size_t numberWidth_ = 2;
  Layout at_;
  // The entry's bytes, size_ of them, in storage made for them; not cleared, as only the bytes
  // read are ever looked at.
  std::size_t size_ = 0;
  std::unique_ptr<unsigned char[]> data_;
};
