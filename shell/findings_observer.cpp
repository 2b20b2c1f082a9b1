// The profile check's observer of the reader: what each kind of line makes the findings say.
#include "shell/findings_observer.h"

#include <string>
#include <utility>

#include "console/model/command_line.h"
#include "shell/launch_error.h"
#include "shell/printable_name.h"
#include "shell/profile_hints.h"
#include "shell/profile_items.h"
#include "shell/utf8_text.h"

namespace {

using Setting = ProfileObserver::Setting;
using Unapplied = ProfileObserver::Unapplied;

std::string decimal(long n) {
  return std::to_string(n);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Ends the messages on bare line feeds, UTF-8 text and the byte-order mark, whose cause is the way
// the file was saved.
constexpr std::string_view kConvertHint = "menu_shell --import converts such a file";

// The words of a text as the command-line rule cuts it.
template <typename Visit>
void eachWord(std::string_view text, Visit visit) {
  // nextWord() moves `at` past the word it returns and gives an empty view at the end of the text,
  // which ends the loop, so visit() gets no empty word.
  std::size_t at = 0;
  for (std::string_view word; !(word = nextWord(text, at)).empty();) visit(word);
}

}  // namespace

FindingsObserver::FindingsObserver(std::string_view name, ProgramFiles& programs,
                                   const GlyphTable& glyphs, CheckOutput& out,
                                   const RawProfilePass& pass)
    : programs_(programs), glyphs_(glyphs), out_(out), pass_(pass), name_(printableName(name)) {}

// The reader tells about a line in several calls. This one opens the record, the calls after it
// fill it in, and flushDirective() turns it into findings once a later call shows that the line is
// complete.
void FindingsObserver::directiveLine(std::uint32_t line, std::string_view text,
                                     std::size_t beyond) {
  // The line before has to be written out first: the assignment below wipes its record.
  flushDirective();
  reported_ = ReportedLine{};
  reported_.active = true;
  reported_.line = line;
  reported_.text.assign(text);
  splitLine(text, reported_.words);
  reported_.beyond = beyond;
  // titleSet() reports a missing MENU line against this number.
  lastLine_ = line;
}

// Keeps only whether a number was looked for and was valid. The text is left out because
// describeApplied() takes it from word 4 of the line.
void FindingsObserver::numberRead(std::string_view, bool valid, std::int16_t value) {
  reported_.numberSeen = true;
  reported_.numberValid = valid;
  reported_.number = value;
}

// One line can change several settings, so changes are collected in the order they come. The item
// is copied because it is used only after this call has returned.
void FindingsObserver::settingChanged(std::string_view item, Setting setting, int value) {
  // The array is fixed in size: a change past kMaxChanges is dropped, not written behind its end.
  if (reported_.changeCount < kMaxChanges)
    reported_.changes[reported_.changeCount++] = {std::string(item), setting, value};
}

// For a number that names no row: `code` is what the line asked for, `row` the one that stays in
// force. describeApplied() names both.
void FindingsObserver::rowKept(std::string_view, std::int16_t code, std::uint8_t row) {
  reported_.rowKept = true;
  reported_.rowCode = code;
  reported_.row = row;
}

void FindingsObserver::lineUnapplied(Unapplied why) {
  reported_.unapplied = true;
  reported_.why = why;
}

// Flushes at once instead of waiting for the next call, so the note on the MENU line stands before
// those of its entries.
void FindingsObserver::menuLine(std::uint32_t) {
  reported_.menu = true;
  menuSeen_ = true;
  flushDirective();
}

void FindingsObserver::blockEnded(int last, std::uint32_t nextLine) {
  // Only a block that ran to the last possible entry sets this; a shorter one leaves unreadFrom_
  // as it was.
  if (last == kEntryCount) unreadFrom_ = nextLine;
}

void FindingsObserver::titleSet(std::string_view title) {
  // Puts the findings of the last line before the warning about the title. Without a MENU line, a
  // last line "SET BACK COLOR 1" would give the title "BACK".
  flushDirective();
  if (!menuSeen_)
    warning(lastLine_,
            "no MENU line: the menu has no entries, and its title is word 2 of "
            "the last line, " +
                quoted(title));
}

void FindingsObserver::write(std::uint32_t line, std::string_view kind,
                             const std::string& message) {
  if (line > pass_.firstBareLineFeed()) tellBareLineFeeds();
  if (countShown(kind)) emit(formatted(line, kind, message));
}

// Decides whether a finding is shown and counts it either way. Errors are shown past the limit
// too, but they use up places: after 299 warnings and one error, the next note is hidden.
bool FindingsObserver::countShown(std::string_view kind) {
  if (kind != "error" && shown_ >= kShownFindings) {
    ++(kind == "note" ? hiddenNotes_ : hiddenWarnings_);
    return false;
  }
  ++shown_;
  return true;
}

std::string FindingsObserver::formatted(std::uint32_t line, std::string_view kind,
                                        const std::string& message) const {
  std::string text = name_;
  if (line != 0) text += ":" + decimal(line);
  text += ": ";
  text += kind;
  text += ": ";
  text += message;
  return text;
}

void FindingsObserver::emit(std::string text) {
  // While the bare line feed warning is pending, later findings queue behind it, so that it can
  // still be put in front of them.
  if (holding_)
    held_.push_back(std::move(text));
  else
    out_.line(text);
}

// Reserves the place of the one warning about bare line feeds without writing it. Its text gives
// the total for the file, and summarise() builds it from the count at the end, so line feeds found
// until then are included.
void FindingsObserver::tellBareLineFeeds() {
  if (bareLineFeedsTold_ || pass_.bareLineFeeds() == 0) return;
  bareLineFeedsTold_ = true;
  // Counted before the limit is checked, so warnings_ includes it even when it is hidden.
  ++warnings_;
  if (!countShown("warning")) return;
  // Not reached when the warning is hidden: then nothing needs to wait, and findings keep going
  // straight out. What queues has passed countShown(), so the limit also bounds the notes and
  // warnings held.
  holding_ = true;
  heldLine_ = pass_.firstBareLineFeed();
}

std::string FindingsObserver::bareLineFeedMessage() const {
  // With a count of 3 the message says "(the first of 3 in the file)"; with 1 that part is left
  // out.
  const unsigned long count = pass_.bareLineFeeds();
  return "line feed without a carriage return" +
         (count > 1 ? " (the first of " + decimal(static_cast<long>(count)) + " in the file)"
                    : std::string()) +
         ": a line ends only at a CR, so what an editor shows as several lines the shell "
         "reads as one; save the profile with CR LF line ends (" +
         std::string(kConvertHint) + ")";
}

// To be called once reading is over, since the totals are taken here. It does not flush a
// collected line, so a call that does, such as titleSet() or entryRead(), must come before it.
void FindingsObserver::summarise() {
  // Covers a file with no finding after the line of its first bare line feed, where write() had no
  // occasion to tell it.
  tellBareLineFeeds();
  if (holding_) {
    holding_ = false;
    // The pending warning goes first, then the findings that queued behind it, in their order.
    out_.line(formatted(heldLine_, "warning", bareLineFeedMessage()));
    for (const std::string& text : held_) out_.line(text);
    held_.clear();
  }
  if (hiddenNotes_ + hiddenWarnings_ == 0) return;
  // Goes straight to the output, since the limit would hide it. 310 notes and nothing else give
  // 300 lines and then "10 more findings not shown: 10 notes, 0 warnings".
  out_.line(name_ + ": note: " + decimal(hiddenNotes_ + hiddenWarnings_) +
            " more findings not shown: " + decimal(hiddenNotes_) +
            (hiddenNotes_ == 1 ? " note, " : " notes, ") + decimal(hiddenWarnings_) +
            (hiddenWarnings_ == 1 ? " warning" : " warnings"));
}

// Shows each byte as its glyph. With visibleBlanks a blank becomes a middle dot, so the padding of
// a fixed-width entry field can be seen and counted.
std::string FindingsObserver::quoted(std::string_view bytes, bool visibleBlanks) const {
  std::string out = "\"";
  for (char c : bytes) {
    if (c == ' ' && visibleBlanks)
      out += glyphs_[0xFA].view();  // the middle dot of code page 437
    else
      out += glyphs_[static_cast<std::uint8_t>(c)].view();
  }
  return out + "\"";
}

// Serves keyword lines and entry lines alike. Each kind of finding is given at most once per line,
// however many tabs or line feeds it holds.
void FindingsObserver::lineEndWarnings(std::uint32_t line, std::string_view text,
                                       std::size_t beyond) {
  // The first bare line feed of the file has its own warning.
  if (text.find('\n') != std::string_view::npos && line != pass_.firstBareLineFeed())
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
void FindingsObserver::encodingWarnings(std::uint32_t line, std::string_view what,
                                        std::string_view text, std::string_view handedOver) {
  // Drops the padding of an entry field, which would only lengthen the quoted text.
  text = trimmedRight(text);
  bool found = false;
  std::string asUtf8;
  // No step in the loop header: a UTF-8 sequence advances by its length, anything else by one
  // byte. The bytes C3 A9 decode to U+00E9, so asUtf8 gets one letter where quoted() shows two
  // glyphs.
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
  // Text in ASCII, or in code page 437 bytes that form no such sequence, ends here without a
  // finding.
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

// Reports the first NUL only, counting characters from 1: one at offset 4 is "character 5". The
// caller supplies the consequence, because it differs between a name, a program and parameters.
void FindingsObserver::nulWarning(std::uint32_t line, std::string_view what, std::string_view text,
                                  std::string_view consequence) {
  const std::size_t at = text.find('\0');
  if (at == std::string_view::npos) return;
  warning(line, "NUL byte in " + std::string(what) + " (its character " +
                    decimal(static_cast<long>(at + 1)) + "): " + std::string(consequence));
}

// Words that would mean something else to a Unix shell: the menu hands them over as they are.
void FindingsObserver::unixWordWarnings(std::uint32_t line, std::string_view what,
                                        std::string_view text) {
  // The two tests are independent, so a word that meets both gets both warnings.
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

void FindingsObserver::flushDirective() {
  // Several calls flush, often with nothing new collected. Clearing the flag makes each line be
  // reported once.
  if (!reported_.active) return;
  reported_.active = false;
  const ReportedLine& p = reported_;
  // Stays true for lines that are, or were probably meant as, directives. describeOtherLine()
  // clears it for empty lines and remarks, whose tabs, accents and NULs do no harm and are not
  // reported.
  bool keywordLine = true;
  if (p.menu) {
    const std::string_view title = p.words.word(2);
    if (title == " ")
      note(p.line, "MENU line: no title; the entry lines follow");
    else if (title.empty())
      note(p.line, "MENU line: an empty title; the entry lines follow");
    else
      note(p.line, "MENU line: title " + quoted(title) + "; the entry lines follow");
    if (!blankOrEmpty(p.words.word(3)))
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
    // The mark is itself a UTF-8 sequence, so leaving it in would draw a second warning for the
    // same three bytes. The NUL check below keeps the full text, so its character position counts
    // them.
    if (p.line == 1 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    encodingWarnings(p.line, "the line", text);
    nulWarning(p.line, "the line", p.text,
               "it is part of the word it stands in, which then is no keyword or number");
  }
}

// Sorts a line without effect by how likely it was meant as a directive. The order of the tests
// matters: a keyword in the right case that is joined to the next word by a tab must be caught
// before the test that blames its case.
void FindingsObserver::describeOtherLine(bool& keywordLine) {
  const ReportedLine& p = reported_;
  const std::string_view first = p.words.word(1);
  // Cuts the first word at a tab, so "SET" followed by a tab and "BACK" still yields "SET".
  // Without a tab, find() gives npos and the whole word is taken.
  const std::string_view head = first.substr(0, first.find('\t'));
  const std::string up = upperCase(head);
  if (blankOrEmpty(p.text)) {
    keywordLine = false;
    note(p.line, "empty line: no effect");
  } else if (head.size() < first.size() && (head == "SET" || head.starts_with("MENU"))) {
    // The tab warning of the line end says why.
    note(p.line, "not a SET or MENU line: no effect");
  } else if (up == "SET" || up.starts_with("MENU")) {
    // "Set" is answered with SET. A first word that begins with "menu" in other than upper case,
    // even "Menus", is answered with MENU.
    const std::string keyword = up == "SET" ? "SET" : "MENU";
    warning(p.line, quoted(head) + " is not a keyword: keywords are upper case, " + keyword +
                        "; the line has no effect");
  } else if (capitalsOnly(first) || (!otherCase(p.words.word(2), kProfileItems).empty() &&
                                     !otherCase(p.words.word(3), kActions).empty())) {
    // Reached by a first word in capitals, such as "SETT", or by words 2 and 3 that look like an
    // item and an action. Other text counts as a remark and gets only a note.
    warning(p.line, "unknown keyword " + quoted(first) +
                        ": only SET and MENU lines have an effect; the line has none");
  } else {
    keywordLine = false;
    note(p.line, "not a SET or MENU line: no effect");
  }
}

// For a SET line the reader refused. An unknown word is tried in three steps: missing, a known
// keyword in the wrong case, which the message then spells out, or unknown altogether.
void FindingsObserver::describeUnapplied() {
  const ReportedLine& p = reported_;
  const std::string_view item = p.words.word(2);
  const std::string_view action = p.words.word(3);
  switch (p.why) {
    case Unapplied::unknownAction:
      if (blankOrEmpty(action))
        warning(p.line, "SET line without an action (ON, OFF or COLOR): no effect");
      else if (const std::string_view k = otherCase(action, kActions); !k.empty())
        warning(p.line, quoted(action) + " is not an action: keywords are upper case, " +
                            std::string(k) + "; the line has no effect");
      else
        warning(p.line, "unknown action " + quoted(action) +
                            ": the actions are ON, OFF and COLOR; the line has no effect");
      break;
    case Unapplied::unknownItem:
      if (blankOrEmpty(item))
        warning(p.line, "SET line without an item: no effect");
      else if (const std::string_view k = otherCase(item, kProfileItems); !k.empty())
        warning(p.line, quoted(item) + " is not an item: keywords are upper case, " +
                            std::string(k) + "; the line has no effect");
      else
        warning(p.line, "unknown item " + quoted(item) + ": the items are " +
                            std::string(kProfileItemsInWords) + "; the line has no effect");
      break;
    case Unapplied::notForAction:
      // Item and action are both known here and only do not go together, so they appear without
      // quote marks.
      warning(p.line,
              std::string(item) + " has no " + std::string(action) +
                  (item == kPauseItem ? ": it is only ON or OFF" : ": only its colour can be set") +
                  "; the line has no effect");
      break;
    // flushDirective() sends this reason to describeOtherLine(); the case only completes the
    // switch.
    case Unapplied::notDirective:
      break;
  }
}

// First writes one note with all effects of the line, then the warnings about its number, its
// colours and the words left unread.
void FindingsObserver::describeApplied() {
  const ReportedLine& p = reported_;
  std::string effect;
  // Decides below whether a missing number deserves a warning and whether word 5 was looked at.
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
    if (blankOrEmpty(number))
      warning(p.line, "no number after COLOR: it counts as 0");
    else if (!p.numberValid)
      warning(p.line, quoted(number) + " is not a number: it counts as 0");
  }
  // A missing number draws no warning here, unlike after COLOR: the note already says that the row
  // stays. Code 6 would be row 17, while 9 names no row and gets the second warning.
  if (p.numberSeen && p.rowKept) {
    if (!blankOrEmpty(number) && !p.numberValid)
      warning(p.line, quoted(number) + " is not a number: it counts as 0, so the row stays " +
                          decimal(p.row));
    else if (!blankOrEmpty(number))
      warning(p.line, "row code " + decimal(p.rowCode) +
                          " names no row (codes 1 to 4 are rows 1 to 4, 5 to 8 rows 16 to 19): "
                          "the row stays " +
                          decimal(p.row));
  }
  for (int i = 0; i < p.changeCount; ++i) {
    const Change& c = p.changes[i];
    if (c.setting != Setting::colour) continue;
    const bool background = c.item == "BACK";
    // A colour within its range needs no warning. For BACK the range ends at 7, so 9 is reported
    // there though it is a plain colour elsewhere.
    if (paletteColour(c.value, background)) continue;
    warning(p.line, background ? "a background takes colours 0 to 7: " + decimal(c.value) +
                                     " shows as " + colourLooks(c.value, true)
                               : "colour " + decimal(c.value) +
                                     " is not 0 to 15 (128 to 143 with BLINK): it shows as " +
                                     colourLooks(c.value, false));
  }

  // The words the reader looked at: item and action, the number, and BLINK after a colour.
  int lastRead = 3;
  // The action is word 3 and the number word 4. A colour line reads up to word 5 even when that is
  // not BLINK, since such a word has just had its own warning.
  if (p.numberSeen) lastRead = 4;
  if (colourLine) {
    lastRead = 5;
    const std::string_view blink = p.words.word(5);
    if (!blankOrEmpty(blink) && blink != "BLINK")
      warning(p.line, quoted(blink) + " is not BLINK: the colour does not blink");
  }
  for (int k = lastRead + 1; k <= kLineWords; ++k) {
    if (blankOrEmpty(p.words.word(k))) continue;
    warning(p.line, quoted(p.words.word(k)) + " is not read: only words 1 to " + decimal(lastRead) +
                        " of this line count");
    // One warning is enough: it names the first word too many and how far the line counts.
    break;
  }
}

void FindingsObserver::entryRead(std::uint32_t line, int index, const MenuEntry& entry,
                                 std::size_t beyond) {
  flushDirective();
  // Entries count from 1, ten to a page: 23 gives 22 % 10 + 1 = 3 and 22 / 10 + 1 = 3, so F3 on
  // page 3; 20 is F10 on page 2.
  const int key = (index - 1) % 10 + 1;
  const int page = (index - 1) / 10 + 1;
  const std::string where = "F" + decimal(key) + " on page " + decimal(page);
  note(line, "entry " + decimal(index) + " (" + where + "): name " + quoted(entry.name, true) +
                 ", program " + quoted(entry.program, true) + ", parameters " +
                 quoted(entry.parameters, true));

  // The three fields are joined again so that a tab or line feed is reported once for the line,
  // not once per field.
  std::string text(entry.name.view());
  text += entry.program.view();
  text += entry.parameters.view();
  lineEndWarnings(line, text, beyond);
  encodingWarnings(line, "the name", entry.name.view());
  // Naming where the text goes turns the warning into a note; the name above is only shown by the
  // shell, so there it stays a warning.
  encodingWarnings(line, "the parameters", entry.parameters.view(), "go to the program");
  nulWarning(line, "the name", entry.name.view(), "it shows as a blank");
  nulWarning(line, "the program", entry.program.view(), "the path the shell starts ends there");
  nulWarning(line, "the parameters", entry.parameters.view(),
             "it separates parameters like a blank");
  unixWordWarnings(line, "parameter", entry.parameters.view());
  quoteWarning(line, entry.parameters.view());

  // Only trailing blanks are trimmed. A leading one is part of the path, which the test on column
  // 21 below relies on.
  const std::string_view path = trimmedRight(entry.program);
  const bool named = !blankOrEmpty(entry.name);
  // An entry with neither program nor name is an unused key and passes without a warning. The
  // return also keeps front() below from being called on an empty path.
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
void FindingsObserver::quoteWarning(std::uint32_t line, std::string_view parameters) {
  // Shows the words the program will really get: the parameters "a b" c, with the quote marks,
  // arrive as three words, "a and b" and c.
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

// Expects a path that is not empty; entryRead() returns before this call when there is none.
void FindingsObserver::programWarnings(std::uint32_t line, const std::string& where,
                                       std::string_view path) {
  encodingWarnings(line, "the program", path, "goes to the system");
  unixWordWarnings(line, "program", path);
  // The path the shell starts ends at a NUL.
  const std::string file(path.substr(0, path.find('\0')));
  // Zero means that nothing stands in the way of a start. Any other value is the error number the
  // final message says the key will report.
  const std::int16_t error = programs_.launchError(file.c_str());
  if (error == 0) return;
  const std::string interpreter = programs_.scriptInterpreter(file.c_str());
  // An error may have no text, or an empty one; both fall back to the general wording.
  const LaunchErrorText* text = launchErrorText(error);
  std::string why = text != nullptr && *text->check ? text->check : "it cannot be started";
  // A missing or refused interpreter is the script's #! line at fault.
  if (!interpreter.empty() && (error == errorNumber(LaunchError::kFileNotFound) ||
                               error == errorNumber(LaunchError::kAccessDenied)))
    why = "its #! line names " + quoted(interpreter) + ", " + why;
  // A bare name is a shell's habit: the menu starts the path as written, searching no PATH.
  std::string hint;
  if (error == errorNumber(LaunchError::kFileNotFound) && file.find('/') == std::string::npos) {
    // Looked up only for a missing file whose name has no slash. For "ls" the message can then
    // give the full path to write into the profile.
    const std::string found = programs_.onPath(file.c_str());
    if (!found.empty())
      hint = "; the menu does not search PATH, where it is " + quoted(found) +
             ": write that path in the program's columns";
  }
  warning(line, "program " + quoted(path) + ": " + why + "; " + where + " reports " +
                    kLaunchErrorPrefix + decimal(error) + hint);
}
