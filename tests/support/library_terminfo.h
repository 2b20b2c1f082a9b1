// The system terminfo library's view of an entry, the reference the tests hold the program's own
// reader to. Include it last: the library's header defines many short macros.
#pragma once

#include <term.h>

// An entry loaded by the library for one test and freed after it.
class LibraryEntry {
 public:
  explicit LibraryEntry(const char* name) {
    int status = 0;
    ok_ = setupterm(name, -1, &status) == 0 && status == 1;
  }
  ~LibraryEntry() {
    if (ok_ && cur_term != nullptr) del_curterm(cur_term);
  }
  LibraryEntry(const LibraryEntry&) = delete;
  LibraryEntry& operator=(const LibraryEntry&) = delete;
  bool ok() const { return ok_; }

  // The loaded entry's string capability; null when it is absent or cancelled.
  static const char* string(const char* name) {
    const char* s = tigetstr(name);
    return s == nullptr || s == reinterpret_cast<const char*>(-1) ? nullptr : s;
  }

 private:
  bool ok_ = false;
};
