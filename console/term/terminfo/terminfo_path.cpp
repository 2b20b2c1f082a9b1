// The terminfo search path, walked without building it: each list is split where it is read
// and each candidate file name is put together in one string.
#include "console/term/terminfo/terminfo_path.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/term/terminfo/terminfo_file.h"

namespace {

// Longer names are refused, as the library refuses them.
constexpr std::size_t kLongestName = 512;

class Search {
 public:
  Search(const char* name, const char* systemDir, TerminfoFile& file)
      : name_(name), nameLength_(std::strlen(name)), systemDir_(systemDir), file_(file) {}

  // Tries each element of a colon-separated list, the last one with suffix appended; true once
  // one of them holds the entry.
  bool tryList(const char* list, const char* suffix = "") {
    if (list == nullptr || (*list == '\0' && *suffix == '\0')) return false;
    const char* start = list;
    for (;;) {
      // The colon after the prefix of a written-out entry does not end it.
      const bool dump = std::strncmp(start, "hex:", 4) == 0 || std::strncmp(start, "b64:", 4) == 0;
      const char* colon = std::strchr(dump ? start + 4 : start, ':');
      const std::size_t length =
          colon ? static_cast<std::size_t>(colon - start) : std::strlen(start);
      const char* tail = colon ? "" : suffix;
      bool found = false;
      if (dump && *tail == '\0')
        found = file_.parseDump({start, length}) && file_.hasName({name_, nameLength_});
      else if (length == 0 && *tail == '\0')
        found = tryDirectory(systemDir_, std::strlen(systemDir_), "");
      else
        found = tryDirectory(start, length, tail);
      if (found) return true;
      if (colon == nullptr) return false;
      start = colon + 1;
    }
  }

 private:
  // Tries dir (length bytes of it, then tail)/<first letter>/<name>. Tabs and newlines in the
  // directory name are dropped (a backslash before a newline with it), as the library does for
  // lists written over several lines.
  bool tryDirectory(const char* dir, std::size_t length, const char* tail) {
    path_.clear();
    auto put = [&](const char* s, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) {
        const char c = s[i];
        if (c == '\n' || c == '\t') continue;
        if (c == '\\' && i + 1 < n && s[i + 1] == '\n') continue;
        if (path_.size() < PATH_MAX) path_ += c;  // longer names are refused below
      }
    };
    put(dir, length);
    put(tail, std::strlen(tail));
    if (path_.empty()) return false;
    if (path_.size() + nameLength_ + 4 > PATH_MAX) return false;
    path_ += '/';
    path_ += name_[0];
    path_ += '/';
    path_.append(name_, nameLength_);
    return file_.load(path_.c_str());
  }

  const char* name_;
  std::size_t nameLength_;
  const char* systemDir_;
  TerminfoFile& file_;
  std::string path_;  // the candidate file name, its storage kept from one to the next
};

bool acceptableName(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  if (std::strlen(name) > kLongestName) return false;
  return std::strpbrk(name, "/:") == nullptr;
}

}  // namespace

#ifndef MENU_TERMINFO_SYSTEM_DIRS
#define MENU_TERMINFO_SYSTEM_DIRS "/etc/terminfo:/lib/terminfo:/usr/share/terminfo"
#endif
#ifndef MENU_TERMINFO_SYSTEM_DIR
#define MENU_TERMINFO_SYSTEM_DIR "/etc/terminfo"
#endif
const char* const TerminfoPlaces::kSystemDirs = MENU_TERMINFO_SYSTEM_DIRS;
const char* const TerminfoPlaces::kSystemDir = MENU_TERMINFO_SYSTEM_DIR;

TerminfoPlaces TerminfoPlaces::fromEnvironment() {
  return {secure_getenv("TERMINFO"), secure_getenv("HOME"), secure_getenv("TERMINFO_DIRS")};
}

bool loadTerminfo(const char* name, const TerminfoPlaces& places, TerminfoFile& file) {
  if (!acceptableName(name)) return false;
  Search search(name, places.systemDir, file);
  if (search.tryList(places.terminfo) || search.tryList(places.home, "/.terminfo") ||
      search.tryList(places.terminfoDirs) || search.tryList(places.systemDirs))
    return true;
  file.clear();  // a written-out entry of another name may have been read
  return false;
}
