// The profile check's observer of the one profile reader: it turns what the reader does with
// each line into findings, "NAME:LINE: note: ..." for what a line does and "NAME:LINE:
// warning: ..." for a line that is ignored or suspicious. It knows the keywords only to suggest
// a spelling (profile_hints.h); what a line does is always what the reader reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/model/cp437.h"
#include "shell/check_report.h"
#include "shell/profile.h"
#include "shell/profile_raw_pass.h"
#include "shell/profile_reader.h"
#include "shell/program_files.h"
#include "shell/split_line.h"

class FindingsObserver : public ProfileObserver {
 public:
  // The bytes the reader reads come through `pass`, which tells the line feeds without a CR.
  FindingsObserver(std::string_view name, ProgramFiles& programs, const GlyphTable& glyphs,
                   CheckOutput& out, const RawProfilePass& pass);

  void directiveLine(std::uint32_t line, std::string_view text, std::size_t beyond) override;
  void numberRead(std::string_view word, bool valid, std::int16_t value) override;
  void settingChanged(std::string_view item, Setting setting, int value) override;
  void rowKept(std::string_view item, std::int16_t code, std::uint8_t row) override;
  void lineUnapplied(Unapplied why) override;
  void menuLine(std::uint32_t line) override;
  void entryRead(std::uint32_t line, int index, const MenuEntry& entry,
                 std::size_t beyond) override;
  void blockEnded(int last, std::uint32_t nextLine) override;
  void titleSet(std::string_view title) override;

  // Ends the listing of a profile that could not be read to its end.
  void finish() { flushDirective(); }

  void note(std::uint32_t line, const std::string& message) { write(line, "note", message); }
  void warning(std::uint32_t line, const std::string& message) {
    ++warnings_;
    write(line, "warning", message);
  }
  void error(std::uint32_t line, const std::string& message) { write(line, "error", message); }

  // Told once the reading is over: the line feeds without a CR of the whole file, whatever is
  // held until their count was known, and the count of the findings past kShownFindings.
  void summarise();

  int warnings() const { return warnings_; }
  const std::string& name() const { return name_; }
  // The first line never read, after an entry 30; 0 when the file ended before.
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
  struct ReportedLine {
    bool active = false;
    std::uint32_t line = 0;
    std::string text;
    LineWords words;  // the text's ten words, split here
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

  void write(std::uint32_t line, std::string_view kind, const std::string& message);
  // Counts a finding; false when it is past kShownFindings and only counted.
  bool countShown(std::string_view kind);
  std::string formatted(std::uint32_t line, std::string_view kind,
                        const std::string& message) const;
  void emit(std::string text);
  // The first line feed without a CR is told after the other findings of its line.
  void tellBareLineFeeds();
  std::string bareLineFeedMessage() const;

  // Profile bytes as their glyphs in double quotes; blanks as middle dots when asked.
  std::string quoted(std::string_view bytes, bool visibleBlanks = false) const;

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
  const RawProfilePass& pass_;
  std::string name_;
  ReportedLine reported_;
  bool menuSeen_ = false;
  std::uint32_t lastLine_ = 0;
  std::uint32_t unreadFrom_ = 0;
  int warnings_ = 0;
  int shown_ = 0;
  long hiddenNotes_ = 0, hiddenWarnings_ = 0;
  // The warning of the line feeds without a CR says how many the file has, known only at its
  // end: from its place on, the findings are held (at most kShownFindings of them) until then.
  bool bareLineFeedsTold_ = false;
  bool holding_ = false;
  std::uint32_t heldLine_ = 0;
  std::vector<std::string> held_;
};
