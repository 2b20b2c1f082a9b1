// The profile check: an observer of the one profile reader that turns what the reader does with
// each line into findings. It knows the keywords only to suggest a spelling; what a line does is
// always what the reader reported.
#include "shell/profile_check.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "shell/launch_error.h"
#include "shell/printable_name.h"
#include "shell/profile.h"
#include "shell/profile_items.h"
#include "shell/profile_reader.h"
#include "shell/runtime_error.h"
#include "shell/utf8_text.h"

namespace {

using Setting = ProfileObserver::Setting;
using Unapplied = ProfileObserver::Unapplied;

constexpr std::string_view kActions[] = {"ON", "OFF", "COLOR"};

constexpr std::string_view kColourNames[16] = {
    "black",     "blue",          "green",     "cyan",       "red",         "magenta",
    "brown",     "light grey",    "dark grey", "light blue", "light green", "light cyan",
    "light red", "light magenta", "yellow",    "white"};

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Blanks only, or nothing: a word position the line does not reach, or an empty last word.
bool absent(std::string_view word) {
  return word.find_first_not_of(' ') == std::string_view::npos;
}

// The keyword of the list that word spells in another case, or empty.
template <std::size_t N>
std::string_view otherCase(std::string_view word, const std::string_view (&keywords)[N]) {
  const std::string up = upper(word);
  for (std::string_view k : keywords)
    if (up == k) return k;
  return {};
}

bool capitalsOnly(std::string_view word) {
  if (word.size() < 2) return false;
  return std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// How a colour field looks: a background takes the low 3 bits, a foreground the low 4 bits and
// blinks from 16 up.
std::string colourLooks(int value, bool background) {
  const int low = value & 0xFF;
  if (background) return std::string(kColourNames[low & 7]);
  std::string out(kColourNames[low & 15]);
  if (low >= 16) out += ", blinking";
  return out;
}

// A colour of the palette as the profile would say it: 0 to 7 for the background, 0 to 15 and
// with BLINK 128 to 143 for the rest.
bool paletteColour(int value, bool background) {
  if (background) return value >= 0 && value <= 7;
  return (value >= 0 && value <= 15) || (value >= 128 && value <= 143);
}

std::string_view trimmedRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::string decimal(long n) {
  return std::to_string(n);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kConvertHint = "menu_shell --import converts such a file";

// The words of a text as the command-line rule cuts it.
template <typename Visit>
void eachWord(std::string_view text, Visit visit) {
  std::size_t at = 0;
  for (std::string_view word; !(word = nextWord(text, at)).empty();) visit(word);
}

// A word a Unix shell would expand: $NAME, ${NAME} or a leading ~.
bool looksExpanded(std::string_view word) {
  if (word.starts_with('~')) return true;
  for (std::size_t i = 0; i + 1 < word.size(); ++i) {
    if (word[i] != '$') continue;
    const char c = word[i + 1];
    if (c == '{' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

// A path with a drive letter, as C:\BIN\EDIT.EXE.
bool dosPath(std::string_view word) {
  if (word.size() < 3 || word[1] != ':' || (word[2] != '\\' && word[2] != '/')) return false;
  const char c = word[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Where the first line feed without a carriage return before it stands, if any.
struct BareLineFeeds {
  std::uint32_t firstLine = 0;  // the profile line (lines end at a CR), 0 when there is none
  unsigned long count = 0;
};

// Looks at the raw bytes up to the first Ctrl-Z, which ends the profile.
BareLineFeeds findBareLineFeeds(ProfileOpener& files, const char* name) {
  BareLineFeeds found;
  const HostResult<ByteSource*> opened = files.open(name);
  if (opened.error) return found;
  ByteSource* source = opened.value;
  static char buffer[64 * 1024];
  std::uint32_t line = 1;
  char previous = 0;
  for (;;) {
    const HostResult<std::size_t> n = source->read(buffer, sizeof buffer);
    if (n.error || n.value == 0) break;
    bool end = false;
    for (std::size_t i = 0; i < n.value && !end; ++i) {
      const char c = buffer[i];
      if (c == 0x1A)
        end = true;
      else if (c == '\n' && previous != '\r' && found.count++ == 0)
        found.firstLine = line;
      else if (c == '\r' && line < UINT32_MAX)
        ++line;
      previous = c;
    }
    if (end) break;
  }
  source->close();
  return found;
}

class Check : public ProfileObserver {
 public:
  Check(std::string_view name, ProgramFiles& programs, const GlyphTable& glyphs, CheckOutput& out)
      : programs_(programs), glyphs_(glyphs), out_(out), name_(printableName(name)) {}

  void directiveLine(std::uint32_t line, std::string_view text, const LineWords& words,
                     std::size_t beyond) override {
    flushDirective();
    pending_ = Pending{};
    pending_.active = true;
    pending_.line = line;
    pending_.text.assign(text);
    pending_.words = words;
    pending_.beyond = beyond;
    lastLine_ = line;
  }
  void numberRead(std::string_view word, bool valid, std::int16_t value) override {
    pending_.numberSeen = true;
    pending_.numberValid = valid;
    pending_.number = value;
    (void)word;
  }
  void settingChanged(std::string_view item, Setting setting, int value) override {
    if (pending_.changeCount < kMaxChanges)
      pending_.changes[pending_.changeCount++] = {std::string(item), setting, value};
  }
  void rowKept(std::string_view, std::int16_t code, std::uint8_t row) override {
    pending_.rowKept = true;
    pending_.rowCode = code;
    pending_.row = row;
  }
  void lineUnapplied(Unapplied why) override {
    pending_.unapplied = true;
    pending_.why = why;
  }
  void menuLine(std::uint32_t) override {
    pending_.menu = true;
    menuSeen_ = true;
    flushDirective();
  }
  void entryRead(std::uint32_t line, int index, const MenuEntry& entry,
                 std::size_t beyond) override;
  void blockEnded(int last, std::uint32_t nextLine) override {
    if (last == kEntryCount) unreadFrom_ = nextLine;
  }
  void titleSet(std::string_view title) override {
    flushDirective();
    if (!menuSeen_)
      warning(lastLine_,
              "no MENU line: the menu has no entries, and its title is word 2 of "
              "the last line, " +
                  quoted(title));
  }

  // Ends the listing of a profile that could not be read to its end.
  void finish() { flushDirective(); }

  void note(std::uint32_t line, const std::string& message) { write(line, "note", message); }
  void warning(std::uint32_t line, const std::string& message) {
    ++warnings_;
    write(line, "warning", message);
  }
  void error(std::uint32_t line, const std::string& message) { write(line, "error", message); }

  int warnings() const { return warnings_; }
  // The first bare line feed is told after the other findings of its line.
  void setBareLineFeeds(const BareLineFeeds& found) {
    bareLineFeedLine_ = found.firstLine;
    bareLineFeeds_ = found;
  }
  void tellBareLineFeeds() {
    const BareLineFeeds found = bareLineFeeds_;
    if (found.count == 0) return;
    bareLineFeeds_.count = 0;
    warning(found.firstLine,
            "line feed without a carriage return" +
                (found.count > 1
                     ? " (the first of " + decimal(static_cast<long>(found.count)) + " in the file)"
                     : std::string()) +
                ": a line ends only at a CR, so what an editor shows as several lines the shell "
                "reads as one; save the profile with CR LF line ends (" +
                std::string(kConvertHint) + ")");
  }
  // The count of the findings past kShownFindings, as one last note.
  void summarise() {
    tellBareLineFeeds();
    if (hiddenNotes_ + hiddenWarnings_ == 0) return;
    out_.line(name_ + ": note: " + decimal(hiddenNotes_ + hiddenWarnings_) +
              " more findings not shown: " + decimal(hiddenNotes_) +
              (hiddenNotes_ == 1 ? " note, " : " notes, ") + decimal(hiddenWarnings_) +
              (hiddenWarnings_ == 1 ? " warning" : " warnings"));
  }
  const std::string& name() const { return name_; }
  std::uint32_t unreadFrom() const { return unreadFrom_; }

 private:
  static constexpr int kMaxChanges = 4;
  // The item is copied: the reader's words change with the next line.
  struct Change {
    std::string item;
    Setting setting = Setting::shown;
    int value = 0;
  };
  // What the reader reported of the directive line being read; written when the next begins.
  struct Pending {
    bool active = false;
    std::uint32_t line = 0;
    std::string text;
    LineWords words;
    std::size_t beyond = 0;
    bool numberSeen = false, numberValid = false;
    std::int16_t number = 0;
    Change changes[kMaxChanges];
    int changeCount = 0;
    bool rowKept = false;
    std::int16_t rowCode = 0;
    std::uint8_t row = 0;
    bool unapplied = false;
    Unapplied why = Unapplied::notDirective;
    bool menu = false;
  };

  void write(std::uint32_t line, std::string_view kind, const std::string& message) {
    if (bareLineFeeds_.count > 0 && line > bareLineFeeds_.firstLine) tellBareLineFeeds();
    if (kind != "error" && shown_ >= kShownFindings) {
      ++(kind == "note" ? hiddenNotes_ : hiddenWarnings_);
      return;
    }
    ++shown_;
    std::string text = name_;
    if (line != 0) text += ":" + decimal(line);
    text += ": ";
    text += kind;
    text += ": ";
    text += message;
    out_.line(text);
  }

  // Profile bytes as their glyphs in double quotes; blanks as middle dots when asked.
  std::string quoted(std::string_view bytes, bool visibleBlanks = false) const {
    std::string out = "\"";
    for (char c : bytes) {
      if (c == ' ' && visibleBlanks)
        out += glyphs_[0xFA].view();  // the middle dot of code page 437
      else
        out += glyphs_[static_cast<std::uint8_t>(c)].view();
    }
    return out + "\"";
  }

  void flushDirective();
  void describeOtherLine(bool& keywordLine);
  void describeUnapplied();
  void describeApplied();
  void lineEndWarnings(std::uint32_t line, std::string_view text, std::size_t beyond);
  void encodingWarnings(std::uint32_t line, std::string_view what, std::string_view text,
                        std::string_view handedOver = {});
  void quoteWarning(std::uint32_t line, std::string_view parameters);
  void nulWarning(std::uint32_t line, std::string_view what, std::string_view text,
                  std::string_view consequence);
  void unixWordWarnings(std::uint32_t line, std::string_view what, std::string_view text);
  void programWarnings(std::uint32_t line, const std::string& where, std::string_view path);

  ProgramFiles& programs_;
  const GlyphTable& glyphs_;
  CheckOutput& out_;
  std::string name_;
  Pending pending_;
  bool menuSeen_ = false;
  std::uint32_t lastLine_ = 0;
  std::uint32_t unreadFrom_ = 0;
  int warnings_ = 0;
  int shown_ = 0;
  long hiddenNotes_ = 0, hiddenWarnings_ = 0;
  std::uint32_t bareLineFeedLine_ = 0;
  BareLineFeeds bareLineFeeds_;
};

void Check::lineEndWarnings(std::uint32_t line, std::string_view text, std::size_t beyond) {
  // The first bare line feed of the file has its own warning.
  if (text.find('\n') != std::string_view::npos && line != bareLineFeedLine_)
    warning(line,
            "line feed without a carriage return: a line ends only at a CR (save the "
            "profile with CR LF line ends), so this line runs on to the next CR");
  if (text.find('\t') != std::string_view::npos)
    warning(line, "tab in the line: only blanks separate words and fill the entry columns");
  if (beyond > 0)
    warning(line, decimal(static_cast<long>(beyond)) +
                      (beyond == 1 ? " character" : " characters") + " beyond column 80 not read");
}

// Text written in UTF-8 shows as two or three code page 437 characters per letter: both ways.
// Text the system gets (`handedOver` says how it goes) is right in UTF-8 on a UTF-8 system, so
// there it is only noted.
void Check::encodingWarnings(std::uint32_t line, std::string_view what, std::string_view text,
                             std::string_view handedOver) {
  text = trimmedRight(text);
  bool found = false;
  std::string asUtf8;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    // C1 controls stay code page 437 glyphs: no control reaches the output.
    if (const std::size_t n = utf8Sequence(text.substr(i), c); n > 0 && c >= 0xA0) {
      found = true;
      appendUtf8(asUtf8, c);
      i += n;
    } else {
      asUtf8 += glyphs_[static_cast<std::uint8_t>(text[i])].view();
      ++i;
    }
  }
  if (!found) return;
  if (!handedOver.empty()) {
    note(line, std::string(what) + " " + quoted(text) + ", in UTF-8 \"" + asUtf8 + "\", " +
                   std::string(handedOver) + " byte for byte as written");
    return;
  }
  warning(line, std::string(what) + " " + quoted(text) + " reads as \"" + asUtf8 +
                    "\" in UTF-8: the file was probably written in UTF-8, but the shell shows "
                    "every byte as a code page 437 character (" +
                    std::string(kConvertHint) + ")");
}

void Check::nulWarning(std::uint32_t line, std::string_view what, std::string_view text,
                       std::string_view consequence) {
  const std::size_t at = text.find('\0');
  if (at == std::string_view::npos) return;
  warning(line, "NUL byte in " + std::string(what) + " (its character " +
                    decimal(static_cast<long>(at + 1)) + "): " + std::string(consequence));
}

// Words that would mean something else to a Unix shell: the menu hands them over as they are.
void Check::unixWordWarnings(std::uint32_t line, std::string_view what, std::string_view text) {
  eachWord(text, [&](std::string_view word) {
    if (looksExpanded(word))
      warning(line, std::string(what) + " " + quoted(word) +
                        " is handed over as it stands: no shell runs, so $NAME, ${NAME} and a "
                        "leading ~ are never expanded");
    if (dosPath(word))
      warning(line, std::string(what) + " " + quoted(word) +
                        " is a DOS path: Unix paths have no drive letter and separate folders "
                        "with /");
  });
}

void Check::flushDirective() {
  if (!pending_.active) return;
  pending_.active = false;
  const Pending& p = pending_;
  bool keywordLine = true;
  if (p.menu) {
    const std::string_view title = p.words.word(2);
    if (title == " ")
      note(p.line, "MENU line: no title; the entry lines follow");
    else if (title.empty())
      note(p.line, "MENU line: an empty title; the entry lines follow");
    else
      note(p.line, "MENU line: title " + quoted(title) + "; the entry lines follow");
    if (!absent(p.words.word(3)))
      warning(p.line, "the title is one word: " + quoted(p.words.word(3)) +
                          " and what follows it are not shown");
  } else if (p.unapplied && p.why == Unapplied::notDirective) {
    describeOtherLine(keywordLine);
  } else if (p.unapplied) {
    describeUnapplied();
  } else {
    describeApplied();
  }
  if (p.line == 1 && std::string_view(p.text).starts_with(kByteOrderMark))
    warning(p.line,
            "UTF-8 byte-order mark at the start of the file: the shell reads its three "
            "bytes as " +
                quoted(kByteOrderMark) + ", part of the first word (" + std::string(kConvertHint) +
                ")");
  if (keywordLine) {
    lineEndWarnings(p.line, p.text, p.beyond);
    std::string_view text = p.text;
    if (p.line == 1 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    encodingWarnings(p.line, "the line", text);
    nulWarning(p.line, "the line", p.text,
               "it is part of the word it stands in, which then is no keyword or number");
  }
}

void Check::describeOtherLine(bool& keywordLine) {
  const Pending& p = pending_;
  const std::string_view first = p.words.word(1);
  const std::string_view head = first.substr(0, first.find('\t'));
  const std::string up = upper(head);
  if (absent(p.text)) {
    keywordLine = false;
    note(p.line, "empty line: no effect");
  } else if (head.size() < first.size() && (head == "SET" || head.starts_with("MENU"))) {
    // The tab warning of the line end says why.
    note(p.line, "not a SET or MENU line: no effect");
  } else if (up == "SET" || up.starts_with("MENU")) {
    const std::string keyword = up == "SET" ? "SET" : "MENU";
    warning(p.line, quoted(head) + " is not a keyword: keywords are upper case, " + keyword +
                        "; the line has no effect");
  } else if (capitalsOnly(first) || (!otherCase(p.words.word(2), kProfileItems).empty() &&
                                     !otherCase(p.words.word(3), kActions).empty())) {
    warning(p.line, "unknown keyword " + quoted(first) +
                        ": only SET and MENU lines have an effect; the line has none");
  } else {
    keywordLine = false;
    note(p.line, "not a SET or MENU line: no effect");
  }
}

void Check::describeUnapplied() {
  const Pending& p = pending_;
  const std::string_view item = p.words.word(2);
  const std::string_view action = p.words.word(3);
  switch (p.why) {
    case Unapplied::unknownAction:
      if (absent(action))
        warning(p.line, "SET line without an action (ON, OFF or COLOR): no effect");
      else if (const std::string_view k = otherCase(action, kActions); !k.empty())
        warning(p.line, quoted(action) + " is not an action: keywords are upper case, " +
                            std::string(k) + "; the line has no effect");
      else
        warning(p.line, "unknown action " + quoted(action) +
                            ": the actions are ON, OFF and COLOR; the line has no effect");
      break;
    case Unapplied::unknownItem:
      if (absent(item))
        warning(p.line, "SET line without an item: no effect");
      else if (const std::string_view k = otherCase(item, kProfileItems); !k.empty())
        warning(p.line, quoted(item) + " is not an item: keywords are upper case, " +
                            std::string(k) + "; the line has no effect");
      else
        warning(p.line, "unknown item " + quoted(item) + ": the items are " +
                            std::string(kProfileItemsInWords) + "; the line has no effect");
      break;
    case Unapplied::notForAction:
      warning(p.line,
              std::string(item) + " has no " + std::string(action) +
                  (item == kPauseItem ? ": it is only ON or OFF" : ": only its colour can be set") +
                  "; the line has no effect");
      break;
    case Unapplied::notDirective:
      break;
  }
}

void Check::describeApplied() {
  const Pending& p = pending_;
  std::string effect;
  bool colourLine = false;
  for (int i = 0; i < p.changeCount; ++i) {
    const Change& c = p.changes[i];
    if (!effect.empty()) effect += ", ";
    switch (c.setting) {
      case Setting::shown:
        effect += c.item + (c.value ? " on" : " off");
        if (c.item == kPauseItem)
          effect += c.value ? ": after a program that ran, the menu waits for a key"
                            : ": the menu comes back as soon as a program ends";
        break;
      case Setting::row:
        effect += "row " + decimal(c.value);
        break;
      case Setting::colour: {
        colourLine = true;
        const bool background = c.item == "BACK";
        effect += (background ? std::string("background colour ") : c.item + " colour ") +
                  decimal(c.value) + ": " + colourLooks(c.value, background);
        break;
      }
    }
  }
  if (p.rowKept) effect += ", row stays " + decimal(p.row);
  note(p.line, effect);

  const std::string_view number = p.words.word(4);
  if (p.numberSeen && colourLine) {
    if (absent(number))
      warning(p.line, "no number after COLOR: it counts as 0");
    else if (!p.numberValid)
      warning(p.line, quoted(number) + " is not a number: it counts as 0");
  }
  if (p.numberSeen && p.rowKept) {
    if (!absent(number) && !p.numberValid)
      warning(p.line, quoted(number) + " is not a number: it counts as 0, so the row stays " +
                          decimal(p.row));
    else if (!absent(number))
      warning(p.line, "row code " + decimal(p.rowCode) +
                          " names no row (codes 1 to 4 are rows 1 to 4, 5 to 8 rows 16 to 19): "
                          "the row stays " +
                          decimal(p.row));
  }
  for (int i = 0; i < p.changeCount; ++i) {
    const Change& c = p.changes[i];
    if (c.setting != Setting::colour) continue;
    const bool background = c.item == "BACK";
    if (paletteColour(c.value, background)) continue;
    warning(p.line, background ? "a background takes colours 0 to 7: " + decimal(c.value) +
                                     " shows as " + colourLooks(c.value, true)
                               : "colour " + decimal(c.value) +
                                     " is not 0 to 15 (128 to 143 with BLINK): it shows as " +
                                     colourLooks(c.value, false));
  }

  // The words the reader looked at: item and action, the number, and BLINK after a colour.
  int lastRead = 3;
  if (p.numberSeen) lastRead = 4;
  if (colourLine) {
    lastRead = 5;
    const std::string_view blink = p.words.word(5);
    if (!absent(blink) && blink != "BLINK")
      warning(p.line, quoted(blink) + " is not BLINK: the colour does not blink");
  }
  for (int k = lastRead + 1; k <= kLineWords; ++k) {
    if (absent(p.words.word(k))) continue;
    warning(p.line, quoted(p.words.word(k)) + " is not read: only words 1 to " + decimal(lastRead) +
                        " of this line count");
    break;
  }
}

void Check::entryRead(std::uint32_t line, int index, const MenuEntry& entry, std::size_t beyond) {
  flushDirective();
  const int key = (index - 1) % 10 + 1;
  const int page = (index - 1) / 10 + 1;
  const std::string where = "F" + decimal(key) + " on page " + decimal(page);
  note(line, "entry " + decimal(index) + " (" + where + "): name " + quoted(entry.name, true) +
                 ", program " + quoted(entry.program, true) + ", parameters " +
                 quoted(entry.parameters, true));

  std::string text(entry.name.view());
  text += entry.program.view();
  text += entry.parameters.view();
  lineEndWarnings(line, text, beyond);
  encodingWarnings(line, "the name", entry.name.view());
  encodingWarnings(line, "the parameters", entry.parameters.view(), "go to the program");
  nulWarning(line, "the name", entry.name.view(), "it shows as a blank");
  nulWarning(line, "the program", entry.program.view(), "the path the shell starts ends there");
  nulWarning(line, "the parameters", entry.parameters.view(),
             "it separates parameters like a blank");
  unixWordWarnings(line, "parameter", entry.parameters.view());
  quoteWarning(line, entry.parameters.view());

  const std::string_view path = trimmedRight(entry.program);
  const bool named = !absent(entry.name);
  if (path.empty()) {
    if (named)
      warning(line, where + " has no program: pressing it reports " + kLaunchErrorPrefix +
                        decimal(errorNumber(LaunchError::kFileNotFound)));
    return;
  }
  if (!named) warning(line, where + " has no name, yet it starts " + quoted(path));
  if (path.front() == ' ') warning(line, "the program does not start in column 21");
  programWarnings(line, where, path);
}

// Quote marks group nothing: no shell runs, so the program gets them inside its parameters.
void Check::quoteWarning(std::uint32_t line, std::string_view parameters) {
  if (parameters.find_first_of("\"'") == std::string_view::npos) return;
  std::string words;
  eachWord(parameters, [&](std::string_view word) {
    if (!words.empty()) words += ", ";
    words += quoted(word);
  });
  warning(line, "the parameters " + quoted(trimmedRight(parameters)) +
                    " hold quote marks: no shell runs, so they are split at blanks with the "
                    "quote marks kept, and the program gets " +
                    words);
}

void Check::programWarnings(std::uint32_t line, const std::string& where, std::string_view path) {
  encodingWarnings(line, "the program", path, "goes to the system");
  unixWordWarnings(line, "program", path);
  // The path the shell starts ends at a NUL.
  const std::string file(path.substr(0, path.find('\0')));
  const std::int16_t error = programs_.launchError(file.c_str());
  if (error == 0) return;
  const std::string interpreter = programs_.scriptInterpreter(file.c_str());
  const LaunchErrorText* text = launchErrorText(error);
  std::string why = text != nullptr && *text->check ? text->check : "it cannot be started";
  // A missing or refused interpreter is the script's #! line at fault.
  if (!interpreter.empty() && (error == errorNumber(LaunchError::kFileNotFound) ||
                               error == errorNumber(LaunchError::kAccessDenied)))
    why = "its #! line names " + quoted(interpreter) + ", " + why;
  // A bare name is a shell's habit: the menu starts the path as written, searching no PATH.
  std::string hint;
  if (error == errorNumber(LaunchError::kFileNotFound) && file.find('/') == std::string::npos) {
    const std::string found = programs_.onPath(file.c_str());
    if (!found.empty())
      hint = "; the menu does not search PATH, where it is " + quoted(found) +
             ": write that path in the program's columns";
  }
  warning(line, "program " + quoted(path) + ": " + why + "; " + where + " reports " +
                    kLaunchErrorPrefix + decimal(error) + hint);
}

// The lines of the file from line `from` on, counted through the same line rules.
std::uint32_t linesFrom(ProfileOpener& files, const char* name, std::uint32_t from) {
  ProfileLineReader file(files);
  if (!file.open(name)) return 0;
  bool end = false;
  std::uint32_t count = 0;
  while (file.line() < from && file.atEnd(end) && !end && file.skipLine()) {
  }
  while (file.atEnd(end) && !end && file.skipLine()) ++count;
  file.close();
  return count;
}

}  // namespace

int checkProfile(const CommandLine& commandLine, ProfileOpener& files, ProgramFiles& programs,
                 const GlyphTable& glyphs, CheckOutput& out) {
  return checkProfile(profileName(commandLine), files, programs, glyphs, out);
}

int checkProfile(std::string_view name, ProfileOpener& files, ProgramFiles& programs,
                 const GlyphTable& glyphs, CheckOutput& out, std::string_view why) {
  Check check(name, programs, glyphs, out);
  if (!why.empty()) check.note(0, std::string(why));
  // The records read into, some kilobytes each, are on the heap rather than the stack.
  const auto profile = std::make_unique<MenuProfile>();
  {
    const auto whole = std::make_unique<ProfileName>();
    whole->assign(name);
    if (!whole->tooLong()) check.setBareLineFeeds(findBareLineFeeds(files, whole->c_str()));
  }
  const std::unique_ptr<const ProfileOutcome> read(
      new ProfileOutcome(readProfile(*profile, name, files, &check)));
  const ProfileOutcome& outcome = *read;
  check.finish();
  if (outcome.status == ProfileOutcome::Status::openFailed) {
    const int error = outcome.failure.error;
    check.summarise();
    check.error(0, "cannot be opened (" + std::string(std::strerror(error)) +
                       "): the shell shows \"Error opening menu profile " + check.name() +
                       "\" and ends with status " + decimal(runtimeErrorNumber(error)));
    return kCheckUnreadable;
  }
  if (outcome.status == ProfileOutcome::Status::readFailed) {
    Text<40> report = runtimeErrorReport(outcome.failure);
    std::string text(report.view());
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    check.summarise();
    check.error(outcome.failure.line, "reading fails: the shell writes \"" + text +
                                          "\" and ends with status " +
                                          decimal(runtimeErrorNumber(outcome.failure.error)));
    return kCheckUnreadable;
  }
  if (check.unreadFrom() != 0) {
    const std::uint32_t unread = linesFrom(files, outcome.name.c_str(), check.unreadFrom());
    if (unread > 0)
      check.warning(check.unreadFrom(),
                    decimal(unread) + (unread == 1 ? " line" : " lines") +
                        " from here on never read: the menu holds 30 entries at most");
  }
  check.summarise();
  return check.warnings() > 0 ? kCheckWarnings : kCheckClean;
}
