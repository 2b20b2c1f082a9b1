// Profile files held in memory for the reader's tests, and small helpers to write their lines.
#pragma once

#include <algorithm>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "shell/profile_lines.h"

// A file in memory, handed out a few bytes per read, with an optional failing read (the first
// read that would deliver the byte at failAt) and an optional failing close.
class MemorySource : public ByteSource {
 public:
  std::string content;
  std::size_t chunk = 7;
  std::size_t failAt = std::string::npos;
  int readError = EIO;
  int closeError = 0;
  std::size_t delivered = 0;
  int closes = 0;

  HostResult<std::size_t> read(char* buffer, std::size_t n) override {
    if (delivered >= failAt) return {0, {readError}};
    std::size_t count = std::min({n, chunk, content.size() - delivered});
    if (failAt != std::string::npos && failAt >= delivered)
      count = std::min(count, failAt - delivered);
    if (count == 0 && delivered == failAt) return {0, {readError}};
    content.copy(buffer, count, delivered);
    delivered += count;
    return {count, {}};
  }
  HostError close() override {
    ++closes;
    return {closeError};
  }
};

class MemoryFiles : public ProfileOpener {
 public:
  std::map<std::string, MemorySource> files;
  std::vector<std::string> opened;

  MemorySource& add(const std::string& name, std::string content, std::size_t chunk = 7) {
    MemorySource& source = files[name];
    source.content = std::move(content);
    source.chunk = chunk;
    return source;
  }
  HostResult<ByteSource*> open(const char* name) override {
    opened.emplace_back(name);
    auto it = files.find(name);
    if (it == files.end()) return {nullptr, {ENOENT}};
    it->second.delivered = 0;  // each open reads the file from its start
    return {&it->second, {}};
  }
  bool exists(const char* name) override { return files.count(name) > 0; }
};

// Lines joined with CR LF after each.
inline std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

inline std::string pad(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}
