// The key decoder: a table of escape sequences with their scan codes, and a small state machine
// that holds the bytes of a sequence still arriving.
#include "console/term/key_decoder.h"

#include <cstring>

namespace {

constexpr char kEsc = '\x1b';

// Codes of the keys that have their own Ctrl and Alt codes on the PC; Shift does not change them.
struct EditingKey {
  unsigned char plain, ctrl, alt;
};
constexpr EditingKey kHomeKey{scan::kHome, 119, 151};
constexpr EditingKey kUpKey{scan::kUp, 141, 152};
constexpr EditingKey kPageUpKey{scan::kPageUp, 132, 153};
constexpr EditingKey kLeftKey{scan::kLeft, 115, 155};
constexpr EditingKey kRightKey{scan::kRight, 116, 157};
constexpr EditingKey kEndKey{scan::kEnd, 117, 159};
constexpr EditingKey kDownKey{scan::kDown, 145, 160};
constexpr EditingKey kPageDownKey{scan::kPageDown, 118, 161};
constexpr EditingKey kInsertKey{scan::kInsert, 146, 162};
constexpr EditingKey kDeleteKey{scan::kDelete, 147, 163};

unsigned char editingKeyScanCode(const EditingKey& key, KeyModifier modifier) {
  switch (modifier) {
    case KeyModifier::kCtrl:
      return key.ctrl;
    case KeyModifier::kAlt:
      return key.alt;
    default:
      return key.plain;
  }
}

// Final letters of "ESC [ X", "ESC O X" and "ESC [ 1 ; m X".
struct LetterKey {
  char final;
  const EditingKey* key;
};
constexpr LetterKey kLetterKeys[] = {{'A', &kUpKey},   {'B', &kDownKey}, {'C', &kRightKey},
                                     {'D', &kLeftKey}, {'H', &kHomeKey}, {'F', &kEndKey}};

// Numbers of "ESC [ n ~": Home and End as the Linux console, VT220 and rxvt send them.
struct TildeKey {
  int number;
  const EditingKey* key;
};
constexpr TildeKey kTildeKeys[] = {{1, &kHomeKey}, {2, &kInsertKey}, {3, &kDeleteKey},
                                   {4, &kEndKey},  {5, &kPageUpKey}, {6, &kPageDownKey},
                                   {7, &kHomeKey}, {8, &kEndKey}};

// "ESC [ n ~" numbers of F1..F12 (VT220 and rxvt number F1..F5 as 11..15).
constexpr int kFunctionTilde[12] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
// rxvt and the Linux console send Shift+F3..F10 as F13..F20, numbered 25..34.
constexpr int kShiftedTilde[8] = {25, 26, 28, 29, 31, 32, 33, 34};

bool isParameterByte(unsigned char b) {
  return b >= 0x30 && b <= 0x3f;
}
bool isIntermediateByte(unsigned char b) {
  return b >= 0x20 && b <= 0x2f;
}
bool isFinalByte(unsigned char b) {
  return b >= 0x40 && b <= 0x7e;
}

// How far the pending bytes form an ESC [ (CSI) or ESC O (SS3) sequence.
enum class Shape { kNotSequence, kUnfinished, kComplete, kAborted };
struct Syntax {
  Shape shape;
  std::size_t length;  // kComplete: the whole sequence; kAborted: the bytes before the stray one
};

Syntax parseSyntax(const char* p, std::size_t n) {
  if (n < 2 || (p[1] != '[' && p[1] != 'O')) return {Shape::kNotSequence, 0};
  const bool csi = p[1] == '[';
  std::size_t i = 2;
  if (csi && n > 2 && p[2] == '[') {
    // The Linux console's ESC [ [ A: exactly one more byte.
    if (n < 4) return {Shape::kUnfinished, 0};
    const auto b = static_cast<unsigned char>(p[3]);
    return b >= 0x20 && b <= 0x7e ? Syntax{Shape::kComplete, 4} : Syntax{Shape::kAborted, 3};
  }
  for (; i < n; ++i) {
    const auto b = static_cast<unsigned char>(p[i]);
    if (isParameterByte(b)) continue;
    // rxvt ends its Shift forms with '$', which would otherwise be an intermediate byte.
    if (csi && b == '$') return {Shape::kComplete, i + 1};
    if (isIntermediateByte(b)) {
      if (csi) continue;
      return {Shape::kComplete, i + 1};  // ESC O SP and the like
    }
    if (isFinalByte(b)) return {Shape::kComplete, i + 1};
    return {Shape::kAborted, i};  // a control or 8-bit byte cuts the sequence short
  }
  return {Shape::kUnfinished, 0};
}

bool isAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Builds sequences into a fixed buffer.
class Sequence {
 public:
  explicit Sequence(std::string_view start) { text_.assign(start); }
  Sequence& number(int n) {
    appendDecimal(text_, n);
    return *this;
  }
  Sequence& add(std::string_view s) {
    text_.append(s);
    return *this;
  }
  Sequence& add(char c) {
    text_.append(c);
    return *this;
  }
  std::string_view view() const { return text_.view(); }

 private:
  Text<KeyDecoder::kMaxSequence> text_;
};

}  // namespace

unsigned char functionKeyScanCode(int number, KeyModifier modifier) {
  if (number < 1 || number > 12) return 0;
  if (number <= 10) {
    const int i = number - 1;
    switch (modifier) {
      case KeyModifier::kShift:
        return static_cast<unsigned char>(scan::kShiftF1 + i);
      case KeyModifier::kCtrl:
        return static_cast<unsigned char>(scan::kCtrlF1 + i);
      case KeyModifier::kAlt:
        return static_cast<unsigned char>(scan::kAltF1 + i);
      default:
        return static_cast<unsigned char>(scan::kF1 + i);
    }
  }
  // F11 and F12: 133/134 plain, then pairs for Shift, Ctrl and Alt.
  const int i = number - 11;
  switch (modifier) {
    case KeyModifier::kShift:
      return static_cast<unsigned char>(135 + i);
    case KeyModifier::kCtrl:
      return static_cast<unsigned char>(137 + i);
    case KeyModifier::kAlt:
      return static_cast<unsigned char>(139 + i);
    default:
      return static_cast<unsigned char>(scan::kF11 + i);
  }
}

KeyModifier modifierFromParameter(int m) {
  const int bits = m - 1;
  if (bits <= 0 || bits > 15) return KeyModifier::kNone;
  if (bits & 2) return KeyModifier::kAlt;
  if (bits & 4) return KeyModifier::kCtrl;
  if (bits & 1) return KeyModifier::kShift;
  return KeyModifier::kNone;  // Meta alone (9) has no PC equivalent
}

unsigned char altScanCode(unsigned char c) {
  // The PC keyboard's letter rows: Q..P from 16, A..L from 30, Z..M from 44.
  static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr unsigned char kRowStart[] = {16, 30, 44};
  if (c >= '1' && c <= '9') return static_cast<unsigned char>(scan::kAlt1 + (c - '1'));
  if (c == '0') return static_cast<unsigned char>(scan::kAlt1 + 9);
  if (!isAsciiLetter(c)) return 0;
  const char upper = static_cast<char>(c & ~0x20);
  for (int row = 0; row < 3; ++row) {
    const std::size_t at = kRows[row].find(upper);
    if (at != std::string_view::npos) return static_cast<unsigned char>(kRowStart[row] + at);
  }
  return 0;
}

KeyDecoder::KeyDecoder(int delayMs, int sequenceDelayMs)
    : delayMs_(delayMs < 0 ? 0 : delayMs),
      sequenceDelayMs_(sequenceDelayMs < delayMs_ ? delayMs_ : sequenceDelayMs) {
  addBuiltinSequences();
}

void KeyDecoder::addBuiltinSequences() {
  const auto add = [this](const Sequence& s, unsigned char code) { addSequence(s.view(), code); };

  // Cursor and editing keys, normal and application mode, and the tilde forms.
  for (const LetterKey& k : kLetterKeys) {
    add(Sequence("\x1b[").add(k.final), k.key->plain);
    add(Sequence("\x1bO").add(k.final), k.key->plain);
  }
  for (const TildeKey& k : kTildeKeys)
    add(Sequence("\x1b[").number(k.number).add('~'), k.key->plain);
  add(Sequence("\x1b[Z"), scan::kShiftTab);

  // F1..F4 as SS3 P..S, F1..F12 as tilde numbers, the Linux console's F1..F5 as ESC [ [ A..E.
  for (int f = 1; f <= 4; ++f)
    add(Sequence("\x1bO").add(static_cast<char>('P' + f - 1)),
        functionKeyScanCode(f, KeyModifier::kNone));
  for (int f = 1; f <= 12; ++f)
    add(Sequence("\x1b[").number(kFunctionTilde[f - 1]).add('~'),
        functionKeyScanCode(f, KeyModifier::kNone));
  for (int f = 1; f <= 5; ++f)
    add(Sequence("\x1b[[").add(static_cast<char>('A' + f - 1)),
        functionKeyScanCode(f, KeyModifier::kNone));

  // xterm's modifier parameter: ESC [ 1 ; m P, ESC [ 15 ; m ~, ESC [ 1 ; m A and so on.
  for (int m = 2; m <= 8; ++m) {
    const KeyModifier mod = modifierFromParameter(m);
    for (int f = 1; f <= 4; ++f)
      add(Sequence("\x1b[1;").number(m).add(static_cast<char>('P' + f - 1)),
          functionKeyScanCode(f, mod));
    for (int f = 1; f <= 12; ++f)
      add(Sequence("\x1b[").number(kFunctionTilde[f - 1]).add(';').number(m).add('~'),
          functionKeyScanCode(f, mod));
    for (const LetterKey& k : kLetterKeys)
      add(Sequence("\x1b[1;").number(m).add(k.final), editingKeyScanCode(*k.key, mod));
    for (const TildeKey& k : kTildeKeys)
      if (k.number <= 6)
        add(Sequence("\x1b[").number(k.number).add(';').number(m).add('~'),
            editingKeyScanCode(*k.key, mod));
  }

  // rxvt: Shift ends in '$', Ctrl in '^', Ctrl+Shift in '@'; Shift+F1/F2 are F11/F12 there.
  for (int f = 3; f <= 10; ++f) {
    add(Sequence("\x1b[").number(kShiftedTilde[f - 3]).add('~'),
        functionKeyScanCode(f, KeyModifier::kShift));
    add(Sequence("\x1b[").number(kShiftedTilde[f - 3]).add('^'),
        functionKeyScanCode(f, KeyModifier::kCtrl));
  }
  for (int f = 1; f <= 12; ++f)
    add(Sequence("\x1b[").number(kFunctionTilde[f - 1]).add('^'),
        functionKeyScanCode(f, KeyModifier::kCtrl));
  for (int f = 11; f <= 12; ++f) {
    add(Sequence("\x1b[").number(kFunctionTilde[f - 1]).add('$'),
        functionKeyScanCode(f, KeyModifier::kShift));
    add(Sequence("\x1b[").number(kFunctionTilde[f - 1]).add('@'),
        functionKeyScanCode(f, KeyModifier::kCtrl));
  }
  for (const TildeKey& k : kTildeKeys) {
    if (k.number < 2) continue;  // rxvt's Home is 7, its End 8
    add(Sequence("\x1b[").number(k.number).add('$'), k.key->plain);
    add(Sequence("\x1b[").number(k.number).add('^'), k.key->ctrl);
    add(Sequence("\x1b[").number(k.number).add('@'), k.key->ctrl);
  }
  for (int i = 0; i < 4; ++i) {
    const LetterKey& k = kLetterKeys[i];
    add(Sequence("\x1b[").add(static_cast<char>(k.final | 0x20)), k.key->plain);  // Shift
    add(Sequence("\x1bO").add(static_cast<char>(k.final | 0x20)), k.key->ctrl);   // Ctrl
  }
}

bool KeyDecoder::addSequence(std::string_view bytes, unsigned char scanCode) {
  if (bytes.size() < 2 || bytes.size() > kMaxSequence || bytes[0] != kEsc) return false;
  for (std::size_t i = 0; i < count_; ++i) {
    if (table_[i].bytes == bytes) {
      table_[i].scanCode = scanCode;
      return true;
    }
  }
  if (count_ == kTableCapacity) return false;
  table_[count_].bytes.assign(bytes);
  table_[count_].scanCode = scanCode;
  ++count_;
  return true;
}

KeyDecoder::Match KeyDecoder::match(std::string_view pending) const {
  Match m;
  std::size_t best = 0;
  for (std::size_t i = 0; i < count_; ++i) {
    const std::string_view e = table_[i].bytes.view();
    if (e.size() <= pending.size()) {
      if (e.size() > best && pending.substr(0, e.size()) == e) {
        best = e.size();
        m.entry = static_cast<int>(i);
      }
    } else if (e.substr(0, pending.size()) == pending) {
      m.extendable = true;
    }
  }
  return m;
}

std::size_t KeyDecoder::room() const {
  // Every byte gives at most two results; the bytes still pending are owed theirs.
  const std::size_t owed = resultCount_ + 2 * pendingLen_;
  if (owed >= kMaxResults) return 0;
  return (kMaxResults - owed) / 2;
}

std::size_t KeyDecoder::feed(const unsigned char* bytes, std::size_t n, long nowMs) {
  resolveIfDue(nowMs);
  std::size_t taken = 0;
  while (taken < n && room() > 0) pushByte(bytes[taken++]);
  if (taken > 0) lastByteMs_ = nowMs;
  return taken;
}

void KeyDecoder::pushByte(unsigned char b) {
  if (skipping_) {
    if (isParameterByte(b) || isIntermediateByte(b)) return;
    skipping_ = false;
    if (isFinalByte(b)) return;
  }
  pending_[pendingLen_++] = static_cast<char>(b);
  decode(false);
}

void KeyDecoder::decode(bool timedOut) {
  while (pendingLen_ > 0) {
    const std::size_t used = decodeOne(timedOut);
    if (used == 0) return;
    pendingLen_ -= used;
    std::memmove(pending_, pending_ + used, pendingLen_);
  }
}

// Decides what the first pending bytes are: returns how many it used up, 0 to wait for more.
// Once the delay has passed (timedOut) it always decides.
std::size_t KeyDecoder::decodeOne(bool timedOut) {
  const auto first = static_cast<unsigned char>(pending_[0]);
  if (first != kEsc) {
    if (first == 0) {
      emitExtended(scan::kNul);
    } else {
      emit(first);
    }
    return 1;
  }

  const std::string_view pending(pending_, pendingLen_);
  const Match m = match(pending);
  if (m.extendable && !timedOut) return 0;
  if (m.entry >= 0) {
    emitExtended(table_[m.entry].scanCode);
    return table_[m.entry].bytes.size();
  }
  if (pendingLen_ == 1) {
    if (!timedOut) return 0;
    emit(27);  // a lone ESC
    return 1;
  }

  const auto second = static_cast<unsigned char>(pending_[1]);
  const Syntax syntax = parseSyntax(pending_, pendingLen_);
  switch (syntax.shape) {
    case Shape::kUnfinished:
      if (!timedOut) {
        if (pendingLen_ < kMaxPending) return 0;
        skipping_ = true;  // longer than any key sends: drop it through its final byte
        return pendingLen_;
      }
      if (pendingLen_ == 2 && second == 'O') {
        emitExtended(altScanCode(second));  // ESC O on its own is Alt-O
        return 2;
      }
      return pendingLen_;  // an unfinished sequence is dropped, not typed
    case Shape::kComplete:
      return syntax.length;  // an unknown sequence is dropped whole
    case Shape::kAborted:
      if (syntax.length == 2 && second == 'O') emitExtended(altScanCode(second));
      return syntax.length;
    case Shape::kNotSequence:
      break;
  }
  if (const unsigned char alt = altScanCode(second); alt != 0) {
    emitExtended(alt);
    return 2;
  }
  emit(27);  // ESC before something that starts no key: the ESC key, then that byte anew
  return 1;
}

// A lone ESC, or ESC and one more byte that starts no sequence, is settled quickly; a sequence
// that has begun gets the longer wait.
int KeyDecoder::currentDelayMs() const {
  const bool begun = skipping_ || (pendingLen_ >= 2 && pending_[0] == kEsc &&
                                   (pending_[1] == '[' || pending_[1] == 'O'));
  return begun ? sequenceDelayMs_ : delayMs_;
}

void KeyDecoder::resolveIfDue(long nowMs) {
  if (pendingLen_ == 0 && !skipping_) return;
  if (nowMs - lastByteMs_ < currentDelayMs()) return;
  decode(true);
  skipping_ = false;
}

void KeyDecoder::emit(unsigned char result) {
  if (resultCount_ == kMaxResults) return;  // room() keeps feed from getting here
  results_[(resultHead_ + resultCount_) % kMaxResults] = result;
  ++resultCount_;
}

void KeyDecoder::emitExtended(unsigned char scanCode) {
  if (resultCount_ + 2 > kMaxResults) return;
  emit(0);
  emit(scanCode);
}

int KeyDecoder::next(long nowMs) {
  resolveIfDue(nowMs);
  if (resultCount_ == 0) return -1;
  const unsigned char r = results_[resultHead_];
  resultHead_ = (resultHead_ + 1) % kMaxResults;
  --resultCount_;
  return r;
}

bool KeyDecoder::hasKey(long nowMs) {
  resolveIfDue(nowMs);
  return resultCount_ > 0;
}

int KeyDecoder::millisUntilResolve(long nowMs) const {
  if (pendingLen_ == 0 && !skipping_) return -1;
  const int delay = currentDelayMs();
  const long left = lastByteMs_ + delay - nowMs;
  if (left <= 0) return 0;
  return left > delay ? delay : static_cast<int>(left);
}

void KeyDecoder::clear() {
  pendingLen_ = 0;
  skipping_ = false;
  resultHead_ = 0;
  resultCount_ = 0;
}
