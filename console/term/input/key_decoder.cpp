// The key decoder: the constant table of built-in escape sequences plus the few a terminfo entry
// adds, and a small state machine that holds the bytes of a sequence still arriving.
#include "console/term/input/key_decoder.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "console/term/input/key_table.h"
#include "console/term/input/mouse_report.h"
#include "console/term/input/sequence_syntax.h"

namespace {

constexpr char kEsc = '\x1b';

bool isAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The built-in sequences the pending bytes start with, or go on to. Each of them is one whole
// ESC [ or ESC O sequence (the table is checked for it), so the pending bytes can only start with
// the sequence they begin with, once its final byte is there, and only go on to one while it is
// not: one search for the bytes as they stand, rather than one for every length they could be
// cut to.
PrefixMatch matchBuiltin(std::string_view pending, Syntax syntax) {
  const std::span<const KeySequence> rows = builtinKeySequences();
  const auto before = [](const KeySequence& row, std::string_view s) { return row.bytes < s; };
  PrefixMatch m;
  if (syntax.shape == Shape::kComplete) {
    const std::string_view whole = pending.substr(0, syntax.length);
    const auto found = std::lower_bound(rows.begin(), rows.end(), whole, before);
    if (found != rows.end() && found->bytes == whole) {
      m.row = static_cast<int>(found - rows.begin());
      m.length = whole.size();
    }
  } else if (pending.size() == 1) {
    m.extendable = true;  // a lone ESC begins every one of them
  } else if (syntax.shape == Shape::kUnfinished) {
    const auto at = std::lower_bound(rows.begin(), rows.end(), pending, before);
    m.extendable = at != rows.end() && at->bytes.starts_with(pending);
  }
  return m;
}

}  // namespace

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

KeyDecoder::KeyDecoder(int delayMs, int sequenceDelayMs) : sequenceDelayMs_(sequenceDelayMs) {
  setDelayMs(delayMs);
  const std::span<const KeySequence> builtin = builtinKeySequences();
  for (std::size_t i = 0; i < kBuiltinKeyCount; ++i) builtinCodes_[i] = builtin[i].scanCode;
}

void KeyDecoder::setDelayMs(int delayMs) {
  delayMs_ = delayMs < 0 ? 0 : delayMs;
  if (sequenceDelayMs_ < delayMs_) sequenceDelayMs_ = delayMs_;
}

bool KeyDecoder::addSequence(std::string_view bytes, unsigned char scanCode) {
  if (bytes.size() < 2 || bytes.size() > kMaxSequence || bytes[0] != kEsc) return false;
  // A built-in sequence is re-mapped in place.
  const std::span<const KeySequence> builtin = builtinKeySequences();
  const auto before = [](const KeySequence& row, std::string_view s) { return row.bytes < s; };
  const auto found = std::lower_bound(builtin.begin(), builtin.end(), bytes, before);
  if (found != builtin.end() && found->bytes == bytes) {
    builtinCodes_[found - builtin.begin()] = scanCode;
    return true;
  }
  // The added ones are kept sorted too.
  Entry* const first = added_;
  Entry* const last = added_ + addedCount_;
  Entry* const at = std::lower_bound(
      first, last, bytes, [](const Entry& e, std::string_view s) { return e.view() < s; });
  if (at != last && at->view() == bytes) {
    at->scanCode = scanCode;
    return true;
  }
  if (addedCount_ == kAddedCapacity) return false;
  std::move_backward(at, last, last + 1);
  std::copy(bytes.begin(), bytes.end(), at->bytes);
  at->length = static_cast<std::uint8_t>(bytes.size());
  at->scanCode = scanCode;
  ++addedCount_;
  return true;
}

KeyDecoder::Match KeyDecoder::match(std::string_view pending, Syntax syntax) const {
  const PrefixMatch builtin = matchBuiltin(pending, syntax);
  const PrefixMatch added = matchPrefix(std::span<const Entry>(added_, addedCount_), pending,
                                        [](const Entry& e) { return e.view(); });
  Match m;
  m.extendable = builtin.extendable || added.extendable;
  // No sequence is in both tables, so two matches differ in length.
  if (added.length > builtin.length) {
    m.length = added.length;
    m.scanCode = added_[added.row].scanCode;
  } else if (builtin.row >= 0) {
    m.length = builtin.length;
    m.scanCode = builtinCodes_[builtin.row];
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
  if (n > 0 && room() > 0) lastByteMs_ = nowMs;
  while (taken < n && room() > 0) pushByte(bytes[taken++]);
  return taken;
}

void KeyDecoder::pushByte(unsigned char b) {
  if (skipping_) {
    if (isParameterByte(b) || isIntermediateByte(b)) return;
    skipping_ = false;
    if (isFinalByte(b)) return;
  }
  pendingMs_[pendingLen_] = lastByteMs_;
  pending_[pendingLen_++] = static_cast<char>(b);
  decode(false);
}

void KeyDecoder::decode(bool timedOut) {
  while (pendingLen_ > 0) {
    const std::size_t used = decodeOne(timedOut);
    if (used == 0) return;
    dropPending(used);
  }
}

void KeyDecoder::dropPending(std::size_t used) {
  pendingLen_ -= used;
  std::memmove(pending_, pending_ + used, pendingLen_);
  std::memmove(pendingMs_, pendingMs_ + used, pendingLen_ * sizeof pendingMs_[0]);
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
  const Syntax syntax = parseSyntax(pending);
  const Match m = match(pending, syntax);
  // A key whose sequence is the start of a report (a console's F1 as ESC [ M) stays that key.
  if (m.length == 0 && startsMouseReport(pending)) return decodeMouse(pending, timedOut);
  if (m.extendable && !timedOut) return 0;
  if (m.length > 0) {
    emitExtended(m.scanCode);
    return m.length;
  }
  if (pendingLen_ == 1) {
    if (!timedOut) return 0;
    emit(27);  // a lone ESC
    return 1;
  }

  const auto second = static_cast<unsigned char>(pending_[1]);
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
      noteCursorReport(pending.substr(0, syntax.length));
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

std::size_t KeyDecoder::decodeMouse(std::string_view pending, bool timedOut) {
  const MouseReport report = parseMouseReport(pending);
  switch (report.status) {
    case MouseParse::kNeedMore:
      if (timedOut) return pendingLen_;  // cut short: dropped, not typed
      if (pendingLen_ < kMaxPending) return 0;
      skipping_ = true;  // longer than any report: drop it through its final byte
      return pendingLen_;
    case MouseParse::kReport:
      if (pointer_ != nullptr) clicked(report.click);
      return report.length;
    default:
      return report.length;
  }
}

void KeyDecoder::noteCursorReport(std::string_view sequence) {
  // ESC [ digits ; digits R, the row not 1 (a row of 1 matched its key before this).
  if (sequence.size() < 6 || sequence[1] != '[' || sequence.back() != 'R') return;
  int numbers[2] = {0, 0}, count = 0;
  bool digit = false;
  for (std::size_t i = 2; i + 1 < sequence.size(); ++i) {
    const char c = sequence[i];
    if (c >= '0' && c <= '9' && numbers[count] < 100000) {
      numbers[count] = numbers[count] * 10 + (c - '0');
      digit = true;
    } else if (c == ';' && count == 0 && digit) {
      count = 1;
      digit = false;
    } else {
      return;
    }
  }
  if (count != 1 || !digit || numbers[0] == 1) return;
  report_ = {numbers[0], numbers[1]};
  reportWaiting_ = true;
}

void KeyDecoder::clicked(const MouseClick& click) {
  const auto emitKey = [this](int key) {
    if (key > 0 && key <= 255) emitExtended(static_cast<unsigned char>(key), kClickMark);
  };
  switch (click.kind) {
    case MouseKind::kPress:
      pressedKey_ = pointer_->keyFor(click);
      pressedButton_ = click.button;
      return;
    case MouseKind::kRelease: {
      // The old X10 form does not say which button came up.
      const bool same = click.button == pressedButton_ || click.button == 0;
      if (pressedKey_ != 0 && same) {
        MouseClick there = click;
        there.kind = MouseKind::kPress;
        there.button = pressedButton_;
        if (pointer_->keyFor(there) == pressedKey_) emitKey(pressedKey_);
      }
      pressedKey_ = 0;
      return;
    }
    case MouseKind::kDrag:
      return;  // the press's key still waits for its release
    default:
      emitKey(pointer_->keyFor(click));
  }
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

void KeyDecoder::emit(unsigned char result, std::uint16_t mark) {
  if (resultCount_ == kMaxResults) return;  // room() keeps feed from getting here
  const std::size_t at = (resultHead_ + resultCount_) % kMaxResults;
  results_[at] = static_cast<std::uint16_t>(result | mark);
  // Results are made only while the key's first byte is the first one pending.
  resultMs_[at] = pendingLen_ > 0 ? pendingMs_[0] : lastByteMs_;
  ++resultCount_;
}

void KeyDecoder::emitExtended(unsigned char scanCode, std::uint16_t mark) {
  if (resultCount_ + 2 > kMaxResults) return;
  emit(0, mark);
  emit(scanCode, kScanCodeMark | mark);
}

int KeyDecoder::next(long nowMs) {
  resolveIfDue(nowMs);
  if (resultCount_ == 0) return -1;
  const std::uint16_t r = results_[resultHead_];
  keyTimeMs_ = resultMs_[resultHead_];
  resultHead_ = (resultHead_ + 1) % kMaxResults;
  --resultCount_;
  tookScanCode_ = (r & kScanCodeMark) != 0;
  tookClick_ = (r & kClickMark) != 0;
  return r & 0xFF;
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
  pressedKey_ = 0;
  pendingLen_ = 0;
  skipping_ = false;
  resultHead_ = 0;
  resultCount_ = 0;
  tookScanCode_ = false;
  tookClick_ = false;
}
