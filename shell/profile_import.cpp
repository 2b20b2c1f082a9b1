// The import works on the whole file in memory: a profile is small, and the conversion is a
// tool run once, not a part of the menu's key loop.
#include "shell/profile_import.h"

#include <array>
#include <cstdint>

#include "console/model/cp437.h"
#include "shell/printable_name.h"
#include "shell/profile.h"
#include "shell/split_line.h"
#include "shell/utf8_text.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kLineColumns = 80;
constexpr std::size_t kNameColumns = 20, kProgramColumns = 40, kParameterColumns = 20;

// A character's code page 437 byte, or 0 when the code page lacks it. Byte 0 is not looked
// for: it shows as a blank, and the blank is 32.
std::uint8_t cp437Byte(char32_t c) {
  if (c >= 32 && c < 127) return static_cast<std::uint8_t>(c);
  static const std::array<char32_t, 256> shown = [] {
    std::array<char32_t, 256> table{};
    for (int b = 0; b < 256; ++b) table[b] = cp437ToUnicode(static_cast<std::uint8_t>(b));
    return table;
  }();
  for (int b = 1; b < 256; ++b)
    if ((b < 32 || b >= 127) && shown[b] == c) return static_cast<std::uint8_t>(b);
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
    std::string text = toCp437(raw);
    switch (part_) {
      case Part::directives:
        directive(text);
        break;
      case Part::entries:
        entry(text);
        if (++entries_ == kEntryCount) part_ = Part::rest;
        break;
      case Part::rest:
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
    findings_.line(name_ + ":" + std::to_string(lineNumber_) + ": " + message);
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

  // A line with a tab holds the fields name, program and parameters, split at runs of tabs;
  // it is laid out in the fixed columns. Other lines already are.
  void entry(std::string& text) {
    if (text.find('\t') == std::string::npos) {
      if (text.size() > kLineColumns)
        finding("the entry line is " + std::to_string(text.size()) +
                " characters long: the shell reads columns 1 to 80 only");
      return;
    }
    std::string fields[3];
    int field = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\t') {
        fields[field] += text[i];
        continue;
      }
      while (i + 1 < text.size() && text[i + 1] == '\t') ++i;
      // The parameters take what follows, further tabs as blanks between parameters.
      if (field < 2)
        ++field;
      else
        fields[field] += ' ';
    }
    const std::string name = fit(trimmedRight(fields[0]), kNameColumns, "name");
    const std::string program = fit(trimmedRight(fields[1]), kProgramColumns, "program");
    const std::string parameters = fit(trimmedRight(fields[2]), kParameterColumns, "parameters");
    text = name;
    if (program.empty() && parameters.empty()) return;
    text.resize(kNameColumns, ' ');
    text += program;
    if (parameters.empty()) return;
    text.resize(kNameColumns + kProgramColumns, ' ');
    text += parameters;
  }

  std::string fit(std::string field, std::size_t columns, const char* what) {
    if (field.size() <= columns) return field;
    finding(std::string("the ") + what + " is " + std::to_string(field.size()) +
            " characters long, " + std::to_string(field.size() - columns) + " more than its " +
            std::to_string(columns) + " columns: cut to \"" +
            glyphs(std::string_view(field).substr(0, columns)) + "\"");
    field.resize(columns);
    return field;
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
