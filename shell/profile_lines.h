// Sequential reading of the menu profile: open by name, take up to n characters of the current
// line, skip to the next line, end test, close. A line ends at a CR, and one LF right after the
// CR belongs to the line end; the file ends at its physical end or at its first Ctrl-Z. The
// bytes come from a ByteSource, so the line logic runs the same over a real file and over
// memory, and failures can be injected (shell/host/system_profile_files.h opens the machine's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "console/model/host_result.h"
#include "console/model/text.h"

// A stream of bytes opened for reading.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n bytes into buffer: the count read, 0 at the physical end.
  virtual HostResult<std::size_t> read(char* buffer, std::size_t n) = 0;
  virtual HostError close() = 0;
  // How many bytes there are to read, when that is known at the open (a regular file's size);
  // 0 when it is not.
  virtual std::size_t expectedSize() const { return 0; }
};

// Opens profile files by name.
class ProfileOpener {
 public:
  virtual ~ProfileOpener() = default;
  // The named file opened for reading. The source stays valid until it is closed.
  virtual HostResult<ByteSource*> open(const char* name) = 0;
  // Whether something of that name is there, readable or not (by default: whether it opens).
  virtual bool exists(const char* name);
};

// Asked between buffer fills of a file being read: true ends the reading there, as if the file
// ended (the program is to end, and a huge file could keep it reading for minutes).
class ReadStop {
 public:
  virtual ~ReadStop() = default;
  virtual bool stopReading() = 0;
};

// The operations, numbered as the run-time error report shows them.
enum class FileOperation : std::uint16_t { open = 1, take = 2, skip = 3, endTest = 4, close = 5 };

struct FileFailure {
  int error = 0;  // the platform's error number
  FileOperation operation = FileOperation::open;
  std::uint32_t line = 0;  // the profile line being read, from 1
};

// The bytes that end a profile's lines (CR LF) and its text (Ctrl-Z).
inline constexpr char kCR = 13;
inline constexpr char kLF = 10;
inline constexpr char kCtrlZ = 26;

// One profile file read front to back through a buffer on the heap, made at the open: as large
// as the file when its size is known, so a small profile takes no more memory than it needs, and
// the reader's stack stays small. Every operation but open gives false once a read or the close
// has failed; failure() then tells which and where. Nothing is read again after a failure.
class ProfileLineReader {
 public:
  // The largest buffer: a file of unknown size or over 16 KB takes one read per 16 KB.
  static constexpr std::size_t kBufferSize = 16 * 1024;

  explicit ProfileLineReader(ProfileOpener& files) : files_(files) {}
  ProfileLineReader(const ProfileLineReader&) = delete;
  ProfileLineReader& operator=(const ProfileLineReader&) = delete;
  // Closes a file still open, for paths that end early; the result no longer matters there.
  ~ProfileLineReader();

  // False when the file cannot be opened; failure() then holds the error number.
  bool open(const char* name);
  // Takes up to n characters of the current line, stopping before a CR or a Ctrl-Z or at the
  // physical end; taken tells how many were stored at out.
  bool take(std::size_t n, char* out, std::size_t& taken);
  // The same into a text; n is at most N.
  template <std::size_t N>
  bool take(std::size_t n, Text<N>& out) {
    out.clear();
    std::size_t left = n < N ? n : N;
    for (bool more = true; more;) {
      std::string_view piece;
      if (!takePiece(left, piece, more)) return false;
      out.append(piece);
      left -= piece.size();
    }
    return true;
  }
  // Passes everything up to and including the next CR, and one LF right after it; never
  // passes a Ctrl-Z.
  bool skipLine();
  // The characters the last skipLine passed before the line end, the Ctrl-Z or the physical end.
  std::size_t skipped() const { return skipped_; }
  // end becomes true when nothing is left or the next character is a Ctrl-Z.
  bool atEnd(bool& end);
  bool close();

  const FileFailure& failure() const { return failure_; }
  // The line being read, from 1.
  std::uint32_t line() const { return linesPassed_ + 1; }

 private:
  // Makes a character available unless the physical end is reached.
  bool fill(FileOperation operation) {
    if (next_ < end_ || physicalEnd_) return !failed_;
    return refill(operation);
  }
  bool refill(FileOperation operation);
  // The next buffered characters of the line, up to n, stopping before a CR or a Ctrl-Z; more
  // tells that the buffer ended first, so the line may go on after a refill.
  bool takePiece(std::size_t n, std::string_view& piece, bool& more);
  bool fail(int error, FileOperation operation);

  ProfileOpener& files_;
  ByteSource* source_ = nullptr;
  std::size_t next_ = 0, end_ = 0;
  bool physicalEnd_ = false;
  bool failed_ = false;
  std::uint32_t linesPassed_ = 0;
  std::size_t skipped_ = 0;
  FileFailure failure_;
  std::unique_ptr<char[]> buffer_;
  std::size_t bufferSize_ = 0;
};
