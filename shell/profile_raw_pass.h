// The profile check's one reading of the file: an opener over the real one whose sources look at
// every byte on its way to the reader. It finds where the line feeds without a carriage return
// stand and counts the lines by the reader's own rules (a line ends at a CR, one LF right after
// the CR belongs to the line end, the file ends at its physical end or its first Ctrl-Z). When
// the reader closes the file, the rest of it (what lies past the last entry the menu holds) is
// read through first. So the reader's findings, the line feeds and the lines never read all
// come from the same bytes, even when the file changes while it is checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "console/model/host_result.h"
#include "shell/profile_lines.h"

class RawProfilePass : public ProfileOpener {
 public:
  explicit RawProfilePass(ProfileOpener& files) : files_(files) { source_.pass = this; }
  RawProfilePass(const RawProfilePass&) = delete;
  RawProfilePass& operator=(const RawProfilePass&) = delete;

  // One file at a time, as the reader opens it.
  HostResult<ByteSource*> open(const char* name) override;
  bool exists(const char* name) override { return files_.exists(name); }

  // What the bytes passed so far hold; after the close, what the whole file holds (up to a
  // failed read, which ends the pass).
  // The line of the first line feed without a CR before it, 0 while there is none.
  std::uint32_t firstBareLineFeed() const { return firstBareLineFeed_; }
  unsigned long bareLineFeeds() const { return bareLineFeeds_; }
  // The lines of the file, as many as the reader would pass.
  std::uint32_t lines() const { return lines_; }
  // The lines from line `from` (counted from 1) on.
  std::uint32_t linesFrom(std::uint32_t from) const {
    return from >= 1 && lines_ >= from ? lines_ - (from - 1) : 0;
  }

 private:
  class Source : public ByteSource {
   public:
    HostResult<std::size_t> read(char* buffer, std::size_t n) override;
    HostError close() override;
    RawProfilePass* pass = nullptr;
    ByteSource* real = nullptr;
  };
  void look(const char* bytes, std::size_t n);
  // Reads what the reader left unread, up to the end or a failed read.
  void readRest();

  ProfileOpener& files_;
  Source source_;
  // Where the pass stands: a line has begun, the last byte was a CR, the file has ended (a
  // Ctrl-Z, its physical end or a failed read).
  bool lineBegun_ = false;
  bool afterCR_ = false;
  bool ended_ = false;
  std::uint32_t line_ = 1;  // the line being passed, counted at its CR as the reader counts
  std::uint32_t lines_ = 0;
  std::uint32_t firstBareLineFeed_ = 0;
  unsigned long bareLineFeeds_ = 0;
  std::unique_ptr<char[]> rest_;  // the buffer of readRest, made when first needed
};
