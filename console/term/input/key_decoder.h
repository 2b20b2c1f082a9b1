// Turns the bytes a terminal sends for its keys into readKey results: an ordinary key gives its
// byte, an extended key gives 0 and then its PC scan code. The escape sequences are data: a
// constant built-in table and the few sequences added at start-up, matched longest first; the clock
// is an input, so "a lone ESC or the start of a sequence?" is decided from the caller's time, never
// by sleeping. No terminal headers here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/model/pointer_map.h"
#include "console/model/scan_codes.h"
#include "console/term/input/key_table.h"
#include "console/term/input/sequence_syntax.h"

// The modifier of the xterm parameter form "ESC [ 1 ; m X" (m = 1 + Shift 1 + Alt 2 + Ctrl 4).
KeyModifier modifierFromParameter(int m);

// The Alt code for ESC followed by this byte: letters (either case) and digits; 0 for others.
unsigned char altScanCode(unsigned char c);

class KeyDecoder {
 public:
  static constexpr int kDefaultDelayMs = 40;
  // Once ESC [ or ESC O has come, the rest of a sequence may be held up by a slow link.
  static constexpr int kSequenceDelayMs = 400;
  static constexpr std::size_t kMaxSequence = 16;
  // Room for the sequences added at start-up: a terminfo entry gives at most 73 keys (ten
  // editing and cursor keys, kf1 to kf63), and most of them re-map built-in ones in place.
  static constexpr std::size_t kAddedCapacity = 80;
  static constexpr std::size_t kTableCapacity = kBuiltinKeyCount + kAddedCapacity;

  // Knows the built-in sequences of the common terminals. delayMs is how long an ESC waits for
  // its next byte before it is resolved (the ESC key, or Alt with the next key);
  // sequenceDelayMs how long a sequence that has clearly begun (ESC [, ESC O) waits.
  explicit KeyDecoder(int delayMs = kDefaultDelayMs, int sequenceDelayMs = kSequenceDelayMs);
  // Changes the wait of a lone ESC from now on (a begun sequence waits at least as long).
  void setDelayMs(int delayMs);

  // Adds (or re-maps) a sequence for an extended key. It must start with ESC and be 2 to
  // kMaxSequence bytes long. False when refused or when the table is full.
  bool addSequence(std::string_view bytes, unsigned char scanCode);
  std::size_t sequenceCount() const { return kBuiltinKeyCount + addedCount_; }

  // Takes bytes that arrived at nowMs; returns how many it took (all of them unless room() is
  // smaller); the caller keeps the rest and feeds it once results have been read.
  std::size_t feed(const unsigned char* bytes, std::size_t n, long nowMs);
  // How many more bytes feed takes without losing a result.
  std::size_t room() const;

  // The next readKey result (0 to 255), or -1 when none is complete yet.
  int next(long nowMs);
  // True when the result next gave last was the scan code of an extended key, not a byte typed.
  bool tookScanCode() const { return tookScanCode_; }
  // True when the result next gave last was part of the key a mouse report gave.
  bool tookClick() const { return tookClick_; }
  // When the first byte of the key of the result next gave last arrived (the time feed was
  // given): the moment the key was pressed, however long its bytes then waited.
  long keyTimeMs() const { return keyTimeMs_; }
  // True when a result is ready; takes nothing.
  bool hasKey(long nowMs);
  // Milliseconds until a waiting partial sequence is resolved (0: due now), -1 when none waits.
  int millisUntilResolve(long nowMs) const;
  // Drops every byte and result held (the interrupt key discards typed-ahead keys).
  void clear();

  int delayMs() const { return delayMs_; }
  int sequenceDelayMs() const { return sequenceDelayMs_; }

  // A cursor position report (ESC [ row ; column R) on a row other than 1 is the terminal's
  // answer to a question, never a key: it is kept aside, the keys around it keep their order.
  // On row 1 its form is also xterm's Shift-F3 (ESC [ 1 ; 2 R), which stays the key.
  struct CursorReport {
    int row = 0, column = 0;  // 1-based
  };
  // The last report since the last take; false when none came.
  bool takeCursorReport(CursorReport& report) {
    if (!reportWaiting_) return false;
    report = report_;
    reportWaiting_ = false;
    return true;
  }

  // Mouse reports (ESC [ < ... and ESC [ M ...) are always taken whole and never read as keys.
  // With a map, a click gives the key the map gives for its press, 0 and the scan code, in its
  // place among the keys: at the release, when the press and the release land on the same key,
  // so that no part of the click is left in the terminal's queue for whoever reads next once
  // the key has been acted on. A wheel step gives its key at once. Without a map (null, the
  // start) every report is dropped.
  void setPointerMap(const PointerMap* map) {
    pointer_ = map;
    pressedKey_ = 0;
  }

 private:
  static constexpr std::size_t kMaxPending = 32;
  // Results wait here only until the caller reads them (it keeps the bytes typed ahead itself):
  // 64 extended keys. Once they are read there is always room for the next byte of the longest
  // sequence held, so no sequence waits for a read to go on.
  static constexpr std::size_t kMaxResults = 128;
  static_assert(kMaxResults >= 2 * kMaxPending + 2);

  // An added sequence. Left unset until it is added: only the first addedCount_ are read.
  struct Entry {
    char bytes[kMaxSequence];
    std::uint8_t length;
    unsigned char scanCode;
    std::string_view view() const { return {bytes, length}; }
  };
  struct Match {
    std::size_t length = 0;  // of the longest sequence the pending bytes start with; 0 for none
    unsigned char scanCode = 0;
    bool extendable = false;  // the pending bytes are a proper prefix of a longer sequence
  };

  // syntax: how far the pending bytes form an ESC [ or ESC O sequence.
  Match match(std::string_view pending, Syntax syntax) const;
  void pushByte(unsigned char b);
  void decode(bool timedOut);
  std::size_t decodeOne(bool timedOut);
  std::size_t decodeMouse(std::string_view pending, bool timedOut);
  void noteCursorReport(std::string_view sequence);
  void clicked(const MouseClick& click);
  void resolveIfDue(long nowMs);
  int currentDelayMs() const;
  // Results are kept with a mark on the scan code that follows an extended key's 0.
  static constexpr std::uint16_t kScanCodeMark = 0x100;
  // And a mark on both results of a key that a mouse report gave.
  static constexpr std::uint16_t kClickMark = 0x200;
  void emit(unsigned char result, std::uint16_t mark = 0);
  void emitExtended(unsigned char scanCode, std::uint16_t mark = 0);
  void dropPending(std::size_t used);

  // The tables first, written only as they are used and never cleared: only the counted entries
  // are ever read, so a decoder that is seldom used touches little of its memory, and its state
  // after them keeps the tables beside whatever lies before the decoder. Sequences that are not
  // built in, sorted by their bytes: the first addedCount_ (none for most terminals, whose keys
  // are all built in).
  Entry added_[kAddedCapacity];
  // A ring: only the resultCount_ entries from resultHead_ on are read.
  std::uint16_t results_[kMaxResults];
  long resultMs_[kMaxResults];  // when the first byte of each result's key arrived
  // The bytes of a key still arriving, the first pendingLen_:
  long pendingMs_[kMaxPending];  // when each pending byte arrived
  char pending_[kMaxPending];

  // The state, set at construction.
  int delayMs_;
  int sequenceDelayMs_;
  // The scan code of each built-in sequence, in the built-in table's order; an added sequence
  // that reads like a built-in one re-maps it here.
  unsigned char builtinCodes_[kBuiltinKeyCount] = {};
  std::size_t addedCount_ = 0;
  std::size_t pendingLen_ = 0;
  bool skipping_ = false;  // inside an over-long sequence: drop it up to its final byte
  long lastByteMs_ = 0;
  const PointerMap* pointer_ = nullptr;
  int pressedKey_ = 0;              // the key of the press whose release is awaited, or 0
  std::uint8_t pressedButton_ = 0;  // and its button
  CursorReport report_;
  bool reportWaiting_ = false;
  std::size_t resultHead_ = 0;
  std::size_t resultCount_ = 0;
  bool tookScanCode_ = false;
  bool tookClick_ = false;
  long keyTimeMs_ = 0;
};
