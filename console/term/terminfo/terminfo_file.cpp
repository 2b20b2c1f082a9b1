// The compiled terminfo format: little-endian 16-bit counts and offsets, numbers of 16 or 32
// bits, sections one after another with a pad byte wherever a section of shorts would begin on
// an odd byte.
#include "console/term/terminfo/terminfo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kLegacyMagic = 0432;       // 16-bit numbers
constexpr int kWideNumberMagic = 01036;  // 32-bit numbers

int readShort(const unsigned char* p) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

int readLong(const unsigned char* p) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
      (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}

// Steps through the bytes read, refusing any section that would run past them.
class Cursor {
 public:
  explicit Cursor(std::size_t size) : size_(size) {}
  // The offset of the next count bytes, taking them; false when fewer remain.
  bool take(std::size_t count, std::size_t& at) {
    if (count > size_ - at_) return false;
    at = at_;
    at_ += count;
    return true;
  }
  // The pad byte after a section of odd length, when there is one to skip.
  void padAfter(std::size_t length) {
    if (length % 2 != 0 && at_ < size_) ++at_;
  }

 private:
  std::size_t size_;
  std::size_t at_ = 0;
};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;
  if (c == '/' || c == '_') return 63;
  return -1;
}

// The digits of a dump one by one, without the tabs and line breaks it may be written with.
class DumpDigits {
 public:
  explicit DumpDigits(std::string_view text) : text_(text) {}
  // The next digit; 0 at the end.
  char next() {
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '\t' || c == '\n') continue;
      if (c == '\\' && at_ < text_.size() && text_[at_] == '\n') continue;
      return c == '\0' ? '!' : c;
    }
    return '\0';
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

bool TerminfoFile::load(const char* path) {
  loaded_ = false;
  // Non-blocking, so that a FIFO or a terminal named by mistake cannot hold the start-up.
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  size_ = 0;
  // Only a regular file: a terminal named by mistake would give up the keys typed into it. Its
  // size is the storage's, and saves the read that would only find the end.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const std::size_t want =
        st.st_size < static_cast<off_t>(kMaxSize) ? static_cast<std::size_t>(st.st_size) : kMaxSize;
    data_ = std::make_unique_for_overwrite<unsigned char[]>(want);
    while (size_ < want) {
      const ssize_t n = read(fd, data_.get() + size_, want - size_);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      size_ += static_cast<std::size_t>(n);
    }
  }
  close(fd);
  loaded_ = layOut();
  return loaded_;
}

bool TerminfoFile::parse(const unsigned char* bytes, std::size_t size) {
  size_ = size < kMaxSize ? size : kMaxSize;
  data_ = std::make_unique_for_overwrite<unsigned char[]>(size_);
  if (size_ > 0) std::memcpy(data_.get(), bytes, size_);
  loaded_ = layOut();
  return loaded_;
}

bool TerminfoFile::parseDump(std::string_view text) {
  loaded_ = false;
  size_ = 0;
  const bool hex = text.starts_with("hex:");
  if (!hex && !text.starts_with("b64:")) return false;
  // Every byte takes at least one character of the text.
  const std::size_t room = text.size() < kMaxSize ? text.size() : kMaxSize;
  data_ = std::make_unique_for_overwrite<unsigned char[]>(room);
  DumpDigits digits(text.substr(4));
  for (;;) {
    const char first = digits.next();
    if (first == '\0') break;
    unsigned value = 0;
    int bytes = 0;
    if (hex) {
      const int high = hexDigit(first), low = hexDigit(digits.next());
      if (high < 0 || low < 0) return false;
      value = static_cast<unsigned>(high << 4 | low) << 16;  // the bytes are taken from the top
      bytes = 1;
    } else {
      // Four digits make three bytes; "=" pads the last group only: "xx==" holds one byte,
      // "xxx=" two.
      char group[4] = {first, digits.next(), digits.next(), digits.next()};
      const int padding = group[3] != '=' ? 0 : group[2] == '=' ? 2 : 1;
      for (int k = 0; k < 4; ++k) {
        const int d = k >= 4 - padding ? 0 : base64Digit(group[k]);
        if (d < 0) return false;
        value = value << 6 | static_cast<unsigned>(d);
      }
      bytes = 3 - padding;
      if (padding > 0 && digits.next() != '\0') return false;
    }
    for (int k = 0; k < bytes; ++k) {
      if (size_ == room) return false;
      data_[size_++] = static_cast<unsigned char>(value >> (16 - 8 * k));
    }
  }
  loaded_ = layOut();
  return loaded_;
}

bool TerminfoFile::layOut() {
  at_ = {};
  Cursor cursor(size_);
  std::size_t header = 0;
  if (!cursor.take(12, header)) return false;
  const unsigned char* h = data_.get() + header;
  const int magic = readShort(h);
  if (magic != kLegacyMagic && magic != kWideNumberMagic) return false;
  numberWidth_ = magic == kWideNumberMagic ? 4 : 2;
  const int namesSize = readShort(h + 2), flagCount = readShort(h + 4),
            numberCount = readShort(h + 6), tableSize = readShort(h + 10);
  const int stringCount = readShort(h + 8);
  if (namesSize < 0 || flagCount < 0 || numberCount < 0 || stringCount < 0 || tableSize < 0)
    return false;

  std::size_t names = 0;
  if (!cursor.take(static_cast<std::size_t>(namesSize), names)) return false;
  at_.namesSize = static_cast<std::size_t>(namesSize);
  if (!cursor.take(static_cast<std::size_t>(flagCount), at_.flagsAt)) return false;
  at_.flagCount = static_cast<std::size_t>(flagCount);
  cursor.padAfter(static_cast<std::size_t>(namesSize + flagCount));
  if (!cursor.take(static_cast<std::size_t>(numberCount) * numberWidth_, at_.numbersAt))
    return false;
  at_.numberCount = static_cast<std::size_t>(numberCount);
  // The offsets are there whatever the table's size: an entry whose strings are all absent or
  // cancelled has an empty table after them, and every offset then lies past it.
  if (!cursor.take(static_cast<std::size_t>(stringCount) * 2, at_.offsetsAt)) return false;
  if (!cursor.take(static_cast<std::size_t>(tableSize), at_.tableAt)) return false;
  at_.stringCount = static_cast<std::size_t>(stringCount);
  at_.tableSize = static_cast<std::size_t>(tableSize);

  // The extended section, when the file goes on: its own header of five counts.
  cursor.padAfter(static_cast<std::size_t>(tableSize));
  std::size_t extended = 0;
  if (!cursor.take(10, extended)) return true;
  const unsigned char* e = data_.get() + extended;
  const int extFlags = readShort(e), extNumbers = readShort(e + 2), extStrings = readShort(e + 4),
            extItems = readShort(e + 6), extTableSize = readShort(e + 8);
  if (extFlags < 0 || extNumbers < 0 || extStrings < 0 || extItems < 0 || extTableSize < 0)
    return false;
  std::size_t skipped = 0;
  if (!cursor.take(static_cast<std::size_t>(extFlags), skipped)) return false;
  cursor.padAfter(static_cast<std::size_t>(extFlags));
  if (!cursor.take(static_cast<std::size_t>(extNumbers) * numberWidth_, skipped)) return false;
  const std::size_t nameCount = static_cast<std::size_t>(extFlags + extNumbers + extStrings);
  if (!cursor.take(static_cast<std::size_t>(extStrings) * 2, at_.extendedOffsetsAt)) return false;
  if (!cursor.take(nameCount * 2, at_.extendedNamesAt)) return false;
  if (!cursor.take(static_cast<std::size_t>(extTableSize), at_.extendedTableAt)) return false;
  at_.extendedStringCount = static_cast<std::size_t>(extStrings);
  at_.extendedNameCount = nameCount;
  at_.extendedTableSize = static_cast<std::size_t>(extTableSize);
  // The names follow the string values, which lie one after another from the table's start.
  std::size_t base = 0;
  for (std::size_t i = 0; i < at_.extendedStringCount; ++i) {
    const char* s =
        tableString(at_.extendedOffsetsAt + 2 * i, at_.extendedTableAt, at_.extendedTableSize);
    if (s != nullptr) base += std::strlen(s) + 1;
  }
  at_.extendedNamesBase = base;
  return true;
}

int TerminfoFile::readNumber(std::size_t at) const {
  return numberWidth_ == 4 ? readLong(data_.get() + at) : readShort(data_.get() + at);
}

const char* TerminfoFile::tableString(std::size_t offsetAt, std::size_t tableAt,
                                      std::size_t size) const {
  const int offset = readShort(data_.get() + offsetAt);
  if (offset < 0 || static_cast<std::size_t>(offset) >= size) return nullptr;
  const char* s = reinterpret_cast<const char*>(data_.get() + tableAt + offset);
  if (std::memchr(s, '\0', size - static_cast<std::size_t>(offset)) == nullptr) return nullptr;
  return s;
}

bool TerminfoFile::flag(int index) const {
  if (!loaded_ || index < 0 || static_cast<std::size_t>(index) >= at_.flagCount) return false;
  return static_cast<signed char>(data_[at_.flagsAt + index]) > 0;
}

int TerminfoFile::number(int index) const {
  if (!loaded_ || index < 0 || static_cast<std::size_t>(index) >= at_.numberCount) return -1;
  const int n = readNumber(at_.numbersAt + numberWidth_ * static_cast<std::size_t>(index));
  return n < 0 ? -1 : n;
}

const char* TerminfoFile::string(int index) const {
  if (!loaded_ || index < 0 || static_cast<std::size_t>(index) >= at_.stringCount) return nullptr;
  return tableString(at_.offsetsAt + 2 * static_cast<std::size_t>(index), at_.tableAt,
                     at_.tableSize);
}

const char* TerminfoFile::extendedString(std::string_view name) const {
  if (!loaded_ || at_.extendedNamesBase >= at_.extendedTableSize) return nullptr;
  const std::size_t namesAt = at_.extendedTableAt + at_.extendedNamesBase;
  const std::size_t namesSize = at_.extendedTableSize - at_.extendedNamesBase;
  // The string capabilities' names come after those of the flags and the numbers.
  const std::size_t first = at_.extendedNameCount - at_.extendedStringCount;
  for (std::size_t i = 0; i < at_.extendedStringCount; ++i) {
    const char* n = tableString(at_.extendedNamesAt + 2 * (first + i), namesAt, namesSize);
    if (n != nullptr && name == n)
      return tableString(at_.extendedOffsetsAt + 2 * i, at_.extendedTableAt, at_.extendedTableSize);
  }
  return nullptr;
}

bool TerminfoFile::hasName(std::string_view name) const {
  std::string_view rest = names();
  for (;;) {
    const std::size_t bar = rest.find('|');
    if (rest.substr(0, bar) == name) return true;
    if (bar == std::string_view::npos) return false;
    rest.remove_prefix(bar + 1);
  }
}

std::string_view TerminfoFile::names() const {
  if (!loaded_) return {};
  const char* s = reinterpret_cast<const char*>(data_.get() + 12);
  const void* end = std::memchr(s, '\0', at_.namesSize);
  return std::string_view(
      s, end ? static_cast<std::size_t>(static_cast<const char*>(end) - s) : at_.namesSize);
}
