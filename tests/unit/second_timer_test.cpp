// The clock line's timer: armed for the next whole second of the wall clock, once per second,
// armed again after it fired or the clock was set; and the machine's timerfd behind it.
#include "console/term/host/second_timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <poll.h>

namespace {

class FakeWallTimer : public WallTimer {
 public:
  int descriptor = 7;
  timespec clock{100, 0};
  bool armWorks = true;
  TimerExpiry next = TimerExpiry::kFired;  // what the next take reports
  std::vector<std::time_t> arms;           // every second armed for, in order

  int fd() const override { return descriptor; }
  timespec now() override { return clock; }
  bool armAt(std::time_t second) override {
    if (armWorks) arms.push_back(second);
    return armWorks;
  }
  TimerExpiry take() override { return next; }
};

// One step: the wall clock, then an arming or a take (with what it reports).
struct Step {
  timespec clock;
  bool take = false;
  TimerExpiry reports = TimerExpiry::kFired;
};

TEST(SecondTimerTest, ArmsForTheNextWholeSecondOnlyWhenThatSecondChanged) {
  constexpr timespec kLate{100, 999'999'999}, kOnTheSecond{101, 0}, kMid{101, 400'000'000};
  const struct {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::time_t> arms;
  } cases[] = {
      {"the next second, however late in this one", {{kLate}}, {101}},
      {"a second that has just turned is shown: the next one", {{kOnTheSecond}}, {102}},
      {"keys in mid-second arm nothing more", {{{101, 1}}, {kMid}, {{101, 999'000'000}}}, {102}},
      {"after the firing, the second after it",
       {{kLate}, {kOnTheSecond, true}, {{101, 200'000}}},
       {101, 102}},
      {"a firing missed while keys were handled", {{kLate}, {kMid}}, {101, 102}},
      {"a take that found nothing keeps the arming",
       {{kLate}, {kLate, true, TimerExpiry::kNone}, {kLate}},
       {101}},
      {"a clock set back an hour: armed from the new time",
       {{kLate}, {{3'700, 0}, true, TimerExpiry::kClockSet}, {{3'700, 5}}},
       {101, 3'701}},
      {"a clock set within the second: armed again all the same",
       {{kLate}, {kLate, true, TimerExpiry::kClockSet}, {kLate}},
       {101, 101}},
      {"a clock set back and not yet read: the stale second is not kept",
       {{kLate}, {{40, 0}}},
       {101, 41}},
  };
  for (const auto& c : cases) {
    FakeWallTimer wall;
    SecondTimer timer(wall);
    for (const Step& s : c.steps) {
      wall.clock = s.clock;
      if (s.take) {
        wall.next = s.reports;
        EXPECT_EQ(timer.takeExpiry(), s.reports) << c.what;
      } else {
        EXPECT_EQ(timer.armForNextSecond(), wall.descriptor) << c.what;
      }
    }
    EXPECT_EQ(wall.arms, c.arms) << c.what;
  }
}

TEST(SecondTimerTest, WithoutATimerTheCallerWaitsByTimeout) {
  FakeWallTimer wall;
  SecondTimer timer(wall);
  wall.descriptor = -1;
  EXPECT_EQ(timer.armForNextSecond(), -1);
  EXPECT_TRUE(wall.arms.empty());

  // An arming that fails is tried again at the next wait.
  wall.descriptor = 7;
  wall.armWorks = false;
  EXPECT_EQ(timer.armForNextSecond(), -1);
  wall.armWorks = true;
  EXPECT_EQ(timer.armForNextSecond(), 7);
  EXPECT_EQ(wall.arms, std::vector<std::time_t>{101});

  // A closed descriptor forgets the arming: a new one is armed afresh.
  timer.reset();
  EXPECT_EQ(timer.armForNextSecond(), 7);
  EXPECT_EQ(wall.arms, (std::vector<std::time_t>{101, 101}));
}

TEST(TimerfdWallTimerTest, FiresWhenTheWallClockReachesTheSecond) {
  TimerfdWallTimer wall;
  ASSERT_TRUE(wall.open());
  EXPECT_EQ(wall.take(), TimerExpiry::kNone) << "nothing before it is armed";

  // A second already past fires at once.
  ASSERT_TRUE(wall.armAt(wall.now().tv_sec - 5));
  pollfd p{wall.fd(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 1000), 1);
  EXPECT_EQ(wall.take(), TimerExpiry::kFired);
  EXPECT_EQ(poll(&p, 1, 0), 0) << "taken: no longer readable";

  // The next second: the poll ends after the wall clock reached it.
  SecondTimer timer(wall);
  const std::time_t armedFor = wall.now().tv_sec + 1;
  p.fd = timer.armForNextSecond();
  ASSERT_EQ(p.fd, wall.fd());
  ASSERT_EQ(poll(&p, 1, 3000), 1);
  EXPECT_GE(wall.now().tv_sec, armedFor);
  EXPECT_EQ(timer.takeExpiry(), TimerExpiry::kFired);

  // Armed again for a later second, a new arming replaces the firing that was due.
  ASSERT_TRUE(wall.armAt(wall.now().tv_sec - 1));
  ASSERT_TRUE(wall.armAt(wall.now().tv_sec + 60));
  EXPECT_EQ(poll(&p, 1, 50), 0);
  wall.close();
  EXPECT_EQ(wall.fd(), -1);
}

}  // namespace
