// Arbitrary byte streams through the key decoder, fed in arbitrary pieces at arbitrary times,
// read at arbitrary moments, after arbitrary sequences were added to the table. The decoder always
// takes the bytes offered unless it has no room, and then it has results to give; it gives only
// bytes, every 0 is at once followed by a scan code 1 to 255, it never gives more than two
// results per byte, once the delay has passed nothing stays held, and when it is read makes no
// difference to what it gives. Bytes without an ESC pass through one for one (NUL as 0 and 3).
//
// Input: a settings byte (bits 0-5 the delay in ms, a begun sequence's three times that, bit 6
// strip ESC bytes, bit 7 a start time far from 0), then operations, each an operation byte (low 3
// bits the kind, the rest its argument):
//   0 feed: a length byte, then that many bytes
//   1 the clock moves on by a step chosen by the argument
//   2 read up to argument + 1 results
//   3 read every result ready
//   4 argument 0: drop everything held (as the interrupt key does); else ask whether a key waits
//   5 add a sequence of 2 + argument % 15 bytes (the first made ESC), then its scan code byte;
//     only before the first byte is fed
//   6, 7 feed, as 0
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "console/term/input/key_decoder.h"
#include "fuzz_check.h"

namespace {

constexpr unsigned char kEsc = 0x1b;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Up to n bytes.
  const std::uint8_t* bytes(std::size_t& n) {
    if (n > size_ - at_) n = size_ - at_;
    const std::uint8_t* p = data_ + at_;
    at_ += n;
    return p;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Filling the table costs far more than a run, so each delay's fresh decoder is built once and
// copied.
const KeyDecoder& freshDecoder(int delayMs) {
  static const KeyDecoder* built[64] = {};
  const KeyDecoder*& d = built[delayMs & 63];
  // A begun sequence (ESC [, ESC O) waits three times as long as a lone ESC.
  if (d == nullptr) d = new KeyDecoder(delayMs & 63, 3 * (delayMs & 63));
  return *d;
}

// Two decoders get the same bytes at the same times: the one under test is read when the input
// says, its twin after every operation. Reading never changes what the bytes decode to, so
// both give the same results, unless one of them loses some. (With a delay of 0 every look
// settles a waiting sequence, so there the moment of reading does decide, and only the other
// checks apply.)
class Run {
 public:
  Run(int delayMs, bool plain, long start)
      : decoder_(freshDecoder(delayMs)),
        twin_(freshDecoder(delayMs)),
        plain_(plain),
        compareTwin_(delayMs > 0),
        now_(start) {}

  void feed(const std::uint8_t* bytes, std::size_t n) {
    std::vector<unsigned char> offered;
    for (std::size_t i = 0; i < n; ++i) {
      if (plain_ && bytes[i] == kEsc) continue;
      offered.push_back(bytes[i]);
      if (plain_) {
        if (bytes[i] == 0) {
          expected_.push_back(0);
          expected_.push_back(3);
        } else {
          expected_.push_back(bytes[i]);
        }
      }
    }
    fed_ = fed_ || !offered.empty();
    if (offered.empty()) decoder_.feed(nullptr, 0, now_);  // settles what is due, takes nothing
    std::size_t done = 0;
    while (done < offered.size()) {
      const std::size_t left = offered.size() - done;
      const std::size_t taken = decoder_.feed(offered.data() + done, left, now_);
      FUZZ_CHECK(taken <= left, "took %zu of %zu", taken, left);
      done += taken;
      bytesSinceClear_ += taken;
      if (taken == left) break;
      // Refused bytes: only when full, and then a result is there to be read.
      FUZZ_CHECK(decoder_.room() == 0, "took %zu of %zu with room %zu", taken, left,
                 decoder_.room());
      FUZZ_CHECK(readOne(), "no room and no result");
    }
    for (std::size_t twinDone = 0; twinDone < offered.size();) {
      const std::size_t taken =
          twin_.feed(offered.data() + twinDone, offered.size() - twinDone, now_);
      twinDone += taken;
      FUZZ_CHECK(taken > 0 || readTwin(), "the twin takes nothing and gives nothing");
      while (readTwin()) {
      }
    }
    settled();
  }

  void advance(long ms) {
    now_ += ms;
    settled();
  }

  // False when no result was ready.
  bool readOne() {
    const int r = decoder_.next(now_);
    FUZZ_CHECK(r >= -1 && r <= 255, "result %d", r);
    if (expectScan_) {
      FUZZ_CHECK(r >= 1, "0 followed by %d, not a scan code", r);
      expectScan_ = false;
    } else if (r == 0) {
      expectScan_ = true;
    }
    if (r < 0) return false;
    results_.push_back(r);
    FUZZ_CHECK(results_.size() <= 2 * bytesSinceClear_, "%zu results from %zu bytes",
               results_.size(), bytesSinceClear_);
    if (plain_) {
      FUZZ_CHECK(!expected_.empty(), "result %d from no byte", r);
      FUZZ_CHECK(r == expected_.front(), "result %d where %d was typed", r, expected_.front());
      expected_.pop_front();
    }
    return true;
  }

  void read(int n) {
    for (int i = 0; i < n && readOne(); ++i) {
    }
    settled();
  }

  void readAll() {
    // Every result took a byte, so there are at most twice as many as bytes held.
    const std::size_t bound = 2 * bytesSinceClear_ + 1;
    std::size_t reads = 0;
    while (readOne()) FUZZ_CHECK(++reads <= bound, "more results than the bytes give");
    FUZZ_CHECK(!decoder_.hasKey(now_), "a key waits after reading all");
    settled();
  }

  // Drops what both hold; what was read by then is part of what the twin gave.
  void clear() {
    FUZZ_CHECK(
        !compareTwin_ || (results_.size() <= twinResults_.size() &&
                          std::equal(results_.begin(), results_.end(), twinResults_.begin())),
        "results differ from the twin's before the clear");
    decoder_.clear();
    twin_.clear();
    expectScan_ = false;
    expected_.clear();
    results_.clear();
    twinResults_.clear();
    bytesSinceClear_ = 0;
    FUZZ_CHECK(decoder_.millisUntilResolve(now_) == -1, "bytes held after clear");
    FUZZ_CHECK(!decoder_.hasKey(now_), "a key after clear");
  }

  void poll() {
    const int wait = decoder_.millisUntilResolve(now_);
    const bool key = decoder_.hasKey(now_);
    if (expectScan_) FUZZ_CHECK(key, "0 given, scan code not ready");
    // A wait that is due is settled by the next look.
    if (wait == 0)
      FUZZ_CHECK(decoder_.millisUntilResolve(now_) == -1, "a due wait was not settled");
    settled();
  }

  // The table is filled at start-up, before any key arrives: a sequence added while bytes wait
  // would decide them one way or the other depending on when they are looked at.
  void add(const std::uint8_t* bytes, std::size_t n, unsigned char scanCode) {
    if (fed_) return;
    std::vector<char> sequence(bytes, bytes + n);
    sequence[0] = static_cast<char>(kEsc);
    const std::string_view text(sequence.data(), sequence.size());
    FUZZ_CHECK(decoder_.addSequence(text, scanCode) == twin_.addSequence(text, scanCode),
               "the twin's table differs");
    settled();
  }

  // At the end: after the delay everything held comes out and nothing is left waiting.
  void finish() {
    advance(decoder_.sequenceDelayMs());
    readAll();
    FUZZ_CHECK(decoder_.millisUntilResolve(now_) == -1, "bytes held after the delay");
    FUZZ_CHECK(!expectScan_, "0 without its scan code");
    FUZZ_CHECK(expected_.empty(), "%zu typed bytes never came out", expected_.size());
    FUZZ_CHECK(!compareTwin_ || results_ == twinResults_, "%zu results, the twin gave %zu",
               results_.size(), twinResults_.size());
  }

  int delayMs() const { return decoder_.sequenceDelayMs(); }

 private:
  bool readTwin() {
    const int r = twin_.next(now_);
    if (r < 0) return false;
    twinResults_.push_back(r);
    return true;
  }

  // After every operation: the twin is read out, and a wait is never longer than the delay.
  void settled() {
    while (readTwin()) {
    }
    const int wait = decoder_.millisUntilResolve(now_);
    FUZZ_CHECK(wait >= -1 && wait <= decoder_.sequenceDelayMs(), "wait %d with delay %d", wait,
               decoder_.sequenceDelayMs());
  }

  KeyDecoder decoder_;
  KeyDecoder twin_;
  bool plain_;
  bool compareTwin_;
  bool fed_ = false;  // a byte has been offered
  long now_;
  bool expectScan_ = false;
  std::deque<int> expected_;
  std::vector<int> results_;  // read since the last clear
  std::vector<int> twinResults_;
  std::size_t bytesSinceClear_ = 0;
};

long step(int argument, int delay) {
  if (argument < 8) return argument;
  switch (argument) {
    case 8:
      return delay > 0 ? delay - 1 : 0;
    case 9:
      return delay;
    case 10:
      return delay + 1;
    case 11:
      return 2L * delay;
    case 12:
      return 100;
    case 13:
      return 1000;
    case 14:
      return 60'000;
    case 15:
      return 1L << 31;
    default:
      return (argument - 16) * 5L;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const std::uint8_t settings = in.byte();
  Run run(settings & 0x3f, (settings & 0x40) != 0, (settings & 0x80) != 0 ? 1L << 40 : 0);

  while (!in.empty()) {
    const std::uint8_t op = in.byte();
    const int argument = op >> 3;
    switch (op & 7) {
      case 1:
        run.advance(step(argument, run.delayMs()));
        break;
      case 2:
        run.read(argument + 1);
        break;
      case 3:
        run.readAll();
        break;
      case 4:
        if (argument == 0)
          run.clear();
        else
          run.poll();
        break;
      case 5: {
        std::size_t n = 2 + static_cast<std::size_t>(argument % 15);
        const std::uint8_t* bytes = in.bytes(n);
        const auto scanCode = static_cast<unsigned char>(1 + in.byte() % 255);
        if (n >= 2) run.add(bytes, n, scanCode);
        break;
      }
      default: {
        std::size_t n = in.byte();
        const std::uint8_t* bytes = in.bytes(n);
        run.feed(bytes, n);
        break;
      }
    }
  }
  run.finish();
  return 0;
}
