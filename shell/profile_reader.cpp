// Reading the menu profile.
#include "shell/profile_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "shell/profile_items.h"

#include "shell/number_word.h"
#include "shell/row_code.h"

namespace {

constexpr std::size_t kDirectiveColumns = 80;

// Whether a word is the keyword, byte for byte. Keywords are a few bytes long: comparing them
// in place is cheaper than a library call per comparison, and a profile has millions of them.
constexpr bool isKeyword(std::string_view word, std::string_view keyword) {
  if (word.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (word[i] != keyword[i]) return false;
  return true;
}

// Member pointers let one loop in setShown serve each of these items. PAUSE and the frames are
// absent because they have a flag but no row; setShown handles them before it searches this table.
struct Shown {
  std::string_view item;
  std::uint8_t MenuProfile::*flag;
  std::uint8_t MenuProfile::*row;
};

constexpr Shown kShownItems[] = {
    {"DATE", &MenuProfile::dateShown, &MenuProfile::dateRow},
    {"TIME", &MenuProfile::timeShown, &MenuProfile::timeRow},
    {"KEYS", &MenuProfile::keysShown, &MenuProfile::keysRow},
    {"TITLE", &MenuProfile::titleShown, &MenuProfile::titleRow},
};

// These colours keep all 16 bits of the number read; those of NarrowColour keep only the low byte,
// which is why there are two tables.
struct WideColour {
  std::string_view item;
  std::int16_t MenuProfile::*colour;
};

constexpr WideColour kWideColours[] = {
    {"BACK", &MenuProfile::backColor},   {"DATE", &MenuProfile::dateColor},
    {"TIME", &MenuProfile::timeColor},   {"PFKEY", &MenuProfile::pfkeyColor},
    {"NAMES", &MenuProfile::namesColor},
};

struct NarrowColour {
  std::string_view item;
  std::uint8_t MenuProfile::*colour;
};

constexpr NarrowColour kNarrowColours[] = {
    {"KEYS", &MenuProfile::keysColor},
    {"TITLE", &MenuProfile::titleColor},
};

// The frame that BAR1 to BAR4 names, 0 to 3, or -1.
constexpr int frameOf(std::string_view item) {
  // The length is tested first, so item[3] exists when it is looked at. BAR3 gives 2, while BAR5
  // and BAR10 give -1.
  if (item.size() == 4 && isKeyword(item.substr(0, 3), "BAR") && item[3] >= '1' && item[3] <= '4')
    return item[3] - '1';
  return -1;
}

using Setting = ProfileObserver::Setting;

// The result comes from numberWord alone. parseNumber runs only for an observer, to tell whether
// the word was a number at all, and its value is dropped.
std::int16_t readNumber(std::string_view word, ProfileObserver* observer) {
  const std::int16_t n = numberWord(word);
  std::uint32_t value = 0;
  if (observer) observer->numberRead(word, parseNumber(word, value), n);
  return n;
}

bool isItem(std::string_view item) {
  for (std::string_view k : kProfileItems)
    if (isKeyword(item, k)) return true;
  return false;
}

// Every item but PAUSE has a colour: a frame's, or a row of the colour tables; every row is an
// item.
constexpr bool itemsMatchColours() {
  std::size_t rows = 0;
  for (std::string_view item : kProfileItems) {
    if (isKeyword(item, kPauseItem)) continue;
    std::size_t found = frameOf(item) >= 0 ? 1 : 0;
    for (const WideColour& c : kWideColours) found += isKeyword(item, c.item);
    for (const NarrowColour& c : kNarrowColours) found += isKeyword(item, c.item);
    // Zero means an item without a colour, two or more an item listed twice; either would make
    // setColour fail or pick the first match.
    if (found != 1) return false;
    if (frameOf(item) < 0) ++rows;
  }
  // A table row whose item is missing from kProfileItems is never matched above, so it shows only
  // as a difference between these totals.
  return rows == std::size(kWideColours) + std::size(kNarrowColours);
}
static_assert(itemsMatchColours());

// False when the item has no shown flag.
bool setShown(MenuProfile& profile, std::string_view item, std::uint8_t shown,
              std::string_view number, ProfileObserver* observer) {
  if (isKeyword(item, kPauseItem)) {
    profile.pauseAfterProgram = shown;
    if (observer) observer->settingChanged(kPauseItem, Setting::shown, shown);
    return true;
  }
  if (const int frame = frameOf(item); frame >= 0) {
    profile.barShown[static_cast<std::size_t>(frame)] = shown;
    if (observer) observer->settingChanged(item, Setting::shown, shown);
    return true;
  }
  for (const Shown& s : kShownItems) {
    if (!isKeyword(item, s.item)) continue;
    profile.*s.flag = shown;
    if (observer) observer->settingChanged(s.item, Setting::shown, shown);
    // Only ON reads a row. OFF leaves the stored row alone, so a later ON with an unusable code
    // shows the item where it was before.
    if (shown) {
      const std::int16_t code = readNumber(number, observer);
      const std::int16_t row = rowCode(code);
      // Row 0 means that the code names no row. The item is still shown, at the row it already
      // had, and the line counts as applied.
      if (row != 0) profile.*s.row = static_cast<std::uint8_t>(row);
      if (observer && row != 0) observer->settingChanged(s.item, Setting::row, row);
      if (observer && row == 0) observer->rowKept(s.item, code, profile.*s.row);
    }
    return true;
  }
  return false;
}

// False when the item has no colour.
bool setColour(MenuProfile& profile, std::string_view item, std::int16_t colour,
               ProfileObserver* observer) {
  if (const int frame = frameOf(item); frame >= 0) {
    profile.barColor[static_cast<std::size_t>(frame)] = colour;
    if (observer) observer->settingChanged(item, Setting::colour, colour);
    return true;
  }
  for (const WideColour& c : kWideColours) {
    if (isKeyword(item, c.item)) {
      profile.*c.colour = colour;
      if (observer) observer->settingChanged(c.item, Setting::colour, colour);
      return true;
    }
  }
  for (const NarrowColour& c : kNarrowColours) {
    if (isKeyword(item, c.item)) {
      profile.*c.colour = lowByte(colour);
      // The observer hears the byte as stored, which can differ from the number on the line.
      if (observer) observer->settingChanged(c.item, Setting::colour, profile.*c.colour);
      return true;
    }
  }
  return false;
}

// Reads the entry lines after the MENU line; false when the file fails.
bool readMenuBlock(MenuProfile& profile, ProfileLineReader& file, ProfileObserver* observer) {
  int i = 0;
  bool end = false;
  // Entry 1 is read without an end test. When the MENU line is the last of the file, its three
  // texts come out empty and the block ends after it.
  do {
    ++i;
    MenuEntry& entry = profile.entry(i);
    const std::uint32_t line = file.line();
    // The fields are columns 1 to 20, 21 to 60 and 61 to 80. take stops before the line end, so a
    // line of 10 characters fills part of the name and leaves the other two empty; skipLine then
    // passes the rest.
    if (!file.take(20, entry.name) || !file.take(40, entry.program) ||
        !file.take(20, entry.parameters) || !file.skipLine())
      return false;
    if (observer) observer->entryRead(line, i, entry, file.skipped());
    // After the last entry the end test is left out, so nothing past the block is asked for and
    // end stays false.
    if (i < kEntryCount && !file.atEnd(end)) return false;
  } while (i < kEntryCount && !end);
  if (observer) observer->blockEnded(i, file.line());
  // Entries without a line get two spaces in each text, replacing whatever they held. After a full
  // block the loop does not run.
  for (int j = i + 1; j <= kEntryCount; ++j) {
    MenuEntry& entry = profile.entry(j);
    entry.name.assign("  ");
    entry.program.assign("  ");
    entry.parameters.assign("  ");
  }
  return true;
}

}  // namespace

// Word 1 is not tested here; readProfile calls this only for lines that begin with SET. The action
// is chosen before the item is looked up, so a line with both unknown is reported as an unknown
// action.
void applyDirective(MenuProfile& profile, const DirectiveWords& words, ProfileObserver* observer) {
  using Unapplied = ProfileObserver::Unapplied;
  const std::string_view item = words.word(2);
  const std::string_view action = words.word(3);
  bool applied = false;
  if (isKeyword(action, "OFF")) {
    applied = setShown(profile, item, 0, {}, observer);
  } else if (isKeyword(action, "ON")) {
    applied = setShown(profile, item, 1, words.word(4), observer);
  } else if (isKeyword(action, "COLOR")) {
    std::int16_t colour = readNumber(words.word(4), observer);
    // BLINK adds 128: SET BAR2 COLOR 14 BLINK stores 142 in barColor[1]. The sum is made unsigned,
    // so a large number wraps instead of overflowing: 32767 becomes -32641.
    if (isKeyword(words.word(5), "BLINK"))
      colour = static_cast<std::int16_t>(static_cast<std::uint16_t>(colour) + 128u);
    applied = setColour(profile, item, colour, observer);
  } else {
    if (observer) observer->lineUnapplied(Unapplied::unknownAction);
    return;
  }
  // The reason is worked out only for an observer; without one an unapplied line passes silently.
  if (applied || !observer) return;
  observer->lineUnapplied(isItem(item) ? Unapplied::notForAction : Unapplied::unknownItem);
}

std::string_view profileName(const CommandLine& commandLine) {
  return commandLine.argumentCount() >= 1 ? commandLine.argument(1) : kDefaultProfileName;
}

ProfileOutcome readProfile(MenuProfile& profile, const CommandLine& commandLine,
                           ProfileOpener& files, ProfileObserver* observer) {
  return readProfile(profile, profileName(commandLine), files, observer);
}

ProfileOutcome readProfile(MenuProfile& profile, std::string_view name, ProfileOpener& files,
                           ProfileObserver* observer) {
  // Defaults come first, so after a failed open the profile holds exactly these, and after a
  // failed read these plus what was applied before the failure.
  setDefaults(profile);
  ProfileOutcome outcome;
  outcome.name.assign(name);

  ProfileLineReader file(files);
  // A name the system cannot take is never cut to one it can: that would be another file.
  if (outcome.name.tooLong() || !file.open(outcome.name.c_str())) {
    outcome.status = ProfileOutcome::Status::openFailed;
    // For a name that is too long the open was never tried and the reader has no error number, so
    // it is supplied here.
    outcome.failure = {outcome.name.tooLong() ? ENAMETOOLONG : file.failure().error,
                       FileOperation::open, 0};
    return outcome;
  }

  // Declared outside the loop because the title is taken from it afterwards. Its words are views
  // into line, so line must live as long and stay unchanged while they are used.
  DirectiveWords lead;
  Text<kDirectiveColumns> line;
  bool menuRead = false;
  bool end = false;
  bool ok = true;
  // The body runs before the first end test, so an empty file is handled as one empty line and
  // still counts as read.
  do {
    // Taken before skipLine, which moves the reader on to the next line.
    const std::uint32_t lineNumber = file.line();
    ok = file.take(kDirectiveColumns, line) && file.skipLine();
    if (!ok) break;
    // The reader needs only the first five words, taken as views into the line; an observer
    // that wants all ten splits the line itself.
    if (observer) observer->directiveLine(lineNumber, line, file.skipped());
    splitDirective(line, lead);
    const bool set = isKeyword(lead.word(1), "SET");
    // SET must match exactly, but a longer word such as MENUS starts the block too.
    const bool menu = lead.word(1).starts_with("MENU");
    if (set) applyDirective(profile, lead, observer);
    if (menu) {
      if (observer) observer->menuLine(lineNumber);
      ok = readMenuBlock(profile, file, observer);
      if (!ok) break;
      menuRead = true;
    }
    if (observer && !set && !menu)
      observer->lineUnapplied(ProfileObserver::Unapplied::notDirective);
  } while (!menuRead && (ok = file.atEnd(end)) && !end);

  if (ok) {
    // readMenuBlock splits nothing, so after a block this is still word 2 of the MENU line. In a
    // file without one, a last line SET DATE OFF makes the title DATE.
    profile.title = lead.word(2);
    if (observer) observer->titleSet(profile.title);
    // A failed close is reported as a failed read, though the profile is complete by then. When ok
    // was already false, the destructor of file closes it instead.
    ok = file.close();
  }
  if (!ok) {
    outcome.status = ProfileOutcome::Status::readFailed;
    outcome.failure = file.failure();
  }
  return outcome;
}
