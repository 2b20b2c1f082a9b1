// A fake host whose keyboard is a real key decoder, fed bytes at the moments a test's timeline
// gives. Time moves only while the loop waits: to the next bytes, or to the moment a waiting
// ESC is settled, or by the wait's own timeout, so "how long after Esc" is an input, not a sleep.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "console/term/input/key_decoder.h"
#include "support/fakes.h"

class TimedKeysHost : public FakeHost {
 public:
  explicit TimedKeysHost(int loneEscapeWaitMs) : decoder(loneEscapeWaitMs) {}

  // Bytes that arrive at atMs (timelines go forward).
  void type(long atMs, std::string_view bytes) { timeline.push_back({atMs, std::string(bytes)}); }
  // Nothing is left to arrive or to settle, and no key waits.
  bool settled() {
    return timeline.empty() && decoder.millisUntilResolve(now) < 0 && !decoder.hasKey(now);
  }

  bool keyWaiting() override {
    arrive();
    return interrupt || decoder.hasKey(now);
  }
  int takeKey() override {
    arrive();
    return decoder.next(now);
  }
  long keyTimeMs() override { return decoder.keyTimeMs(); }
  void waitForInput(int timeoutMs) override {
    waits.push_back(timeoutMs);
    long until = timeoutMs >= 0 ? now + timeoutMs : -1;
    const auto sooner = [&](long at) {
      if (until < 0 || at < until) until = at;
    };
    if (!timeline.empty()) sooner(timeline.front().atMs);
    if (const int settle = decoder.millisUntilResolve(now); settle >= 0) sooner(now + settle);
    if (until > now) now = until;
  }

  KeyDecoder decoder;
  long now = 0;

 private:
  struct Arrival {
    long atMs;
    std::string bytes;
  };
  void arrive() {
    while (!timeline.empty() && timeline.front().atMs <= now) {
      const std::string& bytes = timeline.front().bytes;
      decoder.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), now);
      timeline.pop_front();
    }
  }
  std::deque<Arrival> timeline;
};
