// The import works on the whole file in memory: a profile is small, and the conversion is a
// tool run once, not a part of the menu's key loop.
#include "shell/profile_import.h"

#include <algorithm>
#include <cstdint>

#include "console/model/cp437.h"
#include "shell/printable_name.h"
#include "shell/profile.h"
#include "shell/profile_check.h"
#include "shell/profile_lines.h"
#include "shell/split_line.h"
#include "shell/utf8_text.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kLineColumns = 80;
constexpr std::size_t kNameColumns = 20, kProgramColumns = 40, kParameterColumns = 20;

// A character's code page 437 byte, or 0 when the code page lacks it. Byte 0 is not looked
// for: it shows as a blank, and the blank is 32.
std::uint8_t cp437Byte(char32_t c) {
  if (c >= 32 && c < 127) return static_cast<std::uint8_t>(c);
  for (int b = 1; b < 256; ++b)
    if ((b < 32 || b >= 127) && cp437ToUnicode(static_cast<std::uint8_t>(b)) == c)
      return static_cast<std::uint8_t>(b);
  return 0;
}

std::string hex(char32_t c) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  for (int shift = c > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
    digits += kDigits[(c >> shift) & 15];
  return digits;
}

// Code page 437 bytes as the UTF-8 text of their glyphs, for the findings.
std::string glyphs(std::string_view bytes) {
  std::string out;
  for (char b : bytes) appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(b)));
  return out;
}

// Bytes kept in UTF-8 as the findings show them: their characters, and any other byte as its
// code page 437 glyph, so that no control reaches the output.
std::string utf8Shown(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    if (const std::size_t n = utf8Sequence(bytes.substr(i), c); n > 0 && c >= 0xA0) {
      out += bytes.substr(i, n);
      i += n;
    } else {
      appendUtf8(out, cp437ToUnicode(static_cast<std::uint8_t>(bytes[i++])));
    }
  }
  return out;
}

std::string trimmedRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class Import {
 public:
  Import(std::string_view name, bool utf8, std::string& output, CheckOutput& findings)
      : name_(printableName(name)), utf8_(utf8), output_(output), findings_(findings) {}

  void line(std::string_view raw) {
    ++lineNumber_;
    std::string text;
    switch (part_) {
      case Part::directives:
        text = toCp437(raw);
        directive(text);
        break;
      case Part::entries:
        text = entry(raw);
        if (++entries_ == kEntryCount) part_ = Part::rest;
        break;
      case Part::rest:
        text = toCp437(raw);
        break;
    }
    output_ += text;
    output_ += "\r\n";
  }

  int status() const { return findingCount_ > 0 ? kImportFindings : kImportClean; }

 private:
  enum class Part { directives, entries, rest };

  void finding(const std::string& message) {
    ++findingCount_;
    findings_.line(name_ + ":" + std::to_string(lineNumber_) + ": warning: " + message);
  }

  // The line's bytes in code page 437: UTF-8 characters become their code page 437 bytes.
  std::string toCp437(std::string_view raw) {
    if (!utf8_) return std::string(raw);
    std::string out;
    for (std::size_t i = 0; i < raw.size();) {
      char32_t c = 0;
      const std::size_t n = utf8Sequence(raw.substr(i), c);
      if (n == 0) {
        out += raw[i++];
        continue;
      }
      i += n;
      if (const std::uint8_t b = cp437Byte(c); b != 0) {
        out += static_cast<char>(b);
        continue;
      }
      // A C1 control is named by its number alone: no control reaches the output.
      std::string glyph;
      if (c >= 0xA0) appendUtf8(glyph, c);
      finding("character U+" + hex(c) + (glyph.empty() ? "" : " \"" + glyph + "\"") +
              " is not in code page 437: written as ?");
      out += '?';
    }
    return out;
  }

  // SET and MENU lines take blanks between their words, never tabs; other lines stay as they
  // are. The MENU line starts the entries, as the shell reads it.
  void directive(std::string& text) {
    std::string blanks = text;
    for (char& c : blanks)
      if (c == '\t') c = ' ';
    const LineWords words = splitLine(std::string_view(blanks).substr(0, kLineColumns));
    const std::string_view first = words.word(1).view();
    if (first == "SET" || first.starts_with("MENU")) text = blanks;
    if (first.starts_with("MENU")) part_ = Part::entries;
  }

  // An entry line: its name is shown on the screen, so it becomes code page 437 like the other
  // lines; its program and parameters are handed to the system, so they keep the bytes of the
  // file as written (UTF-8 stays UTF-8) and their columns are counted in bytes. A line with a
  // tab holds the fields name, program and parameters, split at runs of tabs, and is laid out
  // in the fixed columns; a line without one already stands in them: its first 20 characters
  // are the name.
  std::string entry(std::string_view raw) {
    if (raw.find('\t') == std::string_view::npos) {
      const std::size_t nameEnd = characterOffset(raw, kNameColumns);
      return toCp437(raw.substr(0, nameEnd)) + std::string(raw.substr(nameEnd));
    }
    std::string fields[3];
    int field = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\t') {
        fields[field] += raw[i];
        continue;
      }
      while (i + 1 < raw.size() && raw[i + 1] == '\t') ++i;
      // The parameters take what follows, further tabs as blanks between parameters.
      if (field < 2)
        ++field;
      else
        fields[field] += ' ';
    }
    const std::string name = fit(trimmedRight(toCp437(fields[0])), kNameColumns, false,
                                 "the name is", "characters", "its");
    const std::string program =
        fit(trimmedRight(fields[1]), kProgramColumns, utf8_, "the program is", "bytes", "its");
    const std::string parameters = fit(trimmedRight(fields[2]), kParameterColumns, utf8_,
                                       "the parameters are", "bytes", "their");
    std::string text = name;
    if (program.empty() && parameters.empty()) return text;
    text.resize(kNameColumns, ' ');
    text += program;
    if (parameters.empty()) return text;
    text.resize(kNameColumns + kProgramColumns, ' ');
    text += parameters;
    return text;
  }

  // Where the first n characters of a line end: in a UTF-8 file a character may take several
  // bytes, elsewhere every byte is one.
  std::size_t characterOffset(std::string_view raw, std::size_t n) const {
    if (!utf8_) return std::min(n, raw.size());
    std::size_t i = 0;
    for (std::size_t count = 0; count < n && i < raw.size(); ++count) {
      char32_t c = 0;
      const std::size_t length = utf8Sequence(raw.substr(i), c);
      i += length > 0 ? length : 1;
    }
    return i;
  }

  // A field cut to its columns. A field kept in UTF-8 loses a character whose bytes would
  // straddle the last column whole, so that no half character is handed over.
  std::string fit(std::string field, std::size_t columns, bool utf8, const char* what,
                  const char* unit, const char* its) {
    if (field.size() <= columns) return field;
    const std::size_t keep = utf8 ? wholeCharacters(field, columns) : columns;
    const std::string_view kept = std::string_view(field).substr(0, keep);
    finding(std::string(what) + " " + std::to_string(field.size()) + " " + unit + " long, " +
            std::to_string(field.size() - columns) + " more than " + its + " " +
            std::to_string(columns) + " columns: cut to \"" +
            (utf8 ? utf8Shown(kept) : glyphs(kept)) + "\"");
    field.resize(keep);
    return field;
  }

  // The longest run of whole characters at the start of the text in at most n bytes.
  static std::size_t wholeCharacters(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    while (i < text.size()) {
      char32_t c = 0;
      const std::size_t length = std::max<std::size_t>(utf8Sequence(text.substr(i), c), 1);
      if (i + length > n) break;
      i += length;
    }
    return i;
  }

  std::string name_;
  bool utf8_;
  std::string& output_;
  CheckOutput& findings_;
  Part part_ = Part::directives;
  int entries_ = 0;
  unsigned long lineNumber_ = 0;
  int findingCount_ = 0;
};

}  // namespace

int importProfile(std::string_view name, std::string_view input, std::string& output,
                  CheckOutput& findings) {
  // The shell reads nothing after a Ctrl-Z.
  input = input.substr(0, input.find(kCtrlZ));
  bool utf8 = false;
  if (input.starts_with(kByteOrderMark)) {
    input.remove_prefix(kByteOrderMark.size());
    utf8 = true;
  } else {
    utf8 = writtenInUtf8(input);
  }
  output.clear();
  Import import(name, utf8, output, findings);
  // Lines end at CR LF, LF or CR; a last line without its end still is one.
  std::size_t start = 0;
  while (start < input.size()) {
    std::size_t end = input.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = input.size();
    import.line(input.substr(start, end - start));
    if (end < input.size() && input[end] == '\r' && end + 1 < input.size() &&
        input[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return import.status();
}

namespace {

// The imported profile, in memory, whatever name it is opened by.
class ImportedFile : public ProfileOpener {
 public:
  explicit ImportedFile(std::string_view text) { source_.text = text; }
  HostResult<ByteSource*> open(const char*) override {
    source_.at = 0;
    return {&source_, {}};
  }

 private:
  struct Source : ByteSource {
    HostResult<std::size_t> read(char* buffer, std::size_t n) override {
      const std::size_t count = text.copy(buffer, n, at);
      at += count;
      return {count, {}};
    }
    HostError close() override { return {}; }
    std::string_view text;
    std::size_t at = 0;
  };
  Source source_;
};

// Passes on the check's warnings and errors.
class Complaints : public CheckOutput {
 public:
  Complaints(std::string_view name, CheckOutput& out) : name_(printableName(name)), out_(out) {}
  void line(std::string_view text) override {
    // NAME, then :LINE when there is one, then ": KIND: ".
    std::string_view rest = text.substr(std::min(name_.size(), text.size()));
    if (rest.starts_with(':')) {
      std::size_t digits = 1;
      while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
      rest.remove_prefix(digits);
    }
    if (!rest.starts_with(": warning: ") && !rest.starts_with(": error: ")) return;
    out_.line(text);
  }

 private:
  std::string name_;
  CheckOutput& out_;
};

}  // namespace

int checkImported(std::string_view name, std::string_view output, ProgramFiles& programs,
                  CheckOutput& findings) {
  ImportedFile file(output);
  Complaints complaints(name, findings);
  return checkProfile(name, file, programs, GlyphTable::utf8(), complaints) != kCheckClean
             ? kImportFindings
             : kImportClean;
}
