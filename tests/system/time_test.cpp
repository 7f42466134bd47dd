// The microsecond clock, delays and the date record, on a scripted clock
// and, for the delay's lower bound, on the real one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "runtime.h"

namespace {

// A clock that moves on by a fixed step at every reading, and can jump once.
struct scripted {
  int64_t now_us;
  int64_t step_us;
  // Compared with the count of readings made so far, so it counts from zero: 2 makes the jump show
  // in the third reading.
  int jump_at_read;  // -1: never
  int64_t jump_us;
  int reads;
};
// The clock source is a free function without arguments, so its state lives here; run_from must
// reset it before each case.
scripted script;

rt::time_of_day scripted_clock() {
  if (script.reads++ == script.jump_at_read) script.now_us += script.jump_us;
  const int64_t t = script.now_us;
  script.now_us += script.step_us;
  // Splits the time as a time of day with microseconds: 999999 gives {0, 999999} and 1000000 gives
  // {1, 0}. Start times are zero or more, as a negative one would leave a negative remainder.
  return {t / 1000000, static_cast<int32_t>(t % 1000000)};
}

class Clock : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = rt::set_time_of_day_source(scripted_clock); }
  void TearDown() override { rt::set_time_of_day_source(previous_); }
  static void run_from(int64_t start_us, int64_t step_us, int jump_at = -1, int64_t jump = 0) {
    // The last 0 restarts the count of readings, so a case counts its own only.
    script = {start_us, step_us, jump_at, jump, 0};
  }

 private:
  rt::time_of_day_source previous_ = nullptr;
};

// 2^32 microseconds: the point where the clock wraps.
constexpr int64_t wrap_us = int64_t{1} << 32;

}  // namespace

TEST_F(Clock, MicrosecondsWrapModulo2To32) {
  struct Case {
    int64_t time_us;
    int32_t reading;
  };
  // The reading is the low 32 bits taken as signed: 2^31 comes out as INT32_MIN, and one
  // microsecond before the wrap as -1.
  const Case cases[] = {
      {0, 0},
      {999999, 999999},
      {2147483647, INT32_MAX},
      {2147483648, INT32_MIN},
      {wrap_us - 1, -1},
      {wrap_us + 5, 5},
      {1714745109734000, static_cast<int32_t>(static_cast<uint32_t>(1714745109734000 % wrap_us))},
  };
  for (const Case& c : cases) {
    // With a step of 0 the clock stands still, so the result does not depend on how often it is
    // read.
    run_from(c.time_us, 0);
    EXPECT_EQ(intr82(), c.reading) << c.time_us;
  }
}

TEST_F(Clock, DelayCountsReadingsUntilEnoughTimeHasPassed) {
  struct Case {
    const char* what;
    int64_t start_us, step_us;
    int32_t request;
    int jump_at;
    int64_t jump_us;
    int reads;
  };
  // The count includes the reading that marks the start. Steps of 100 reach 1000 at the tenth
  // further reading, 11 in all; steps of 300 pass it at the fourth, 5 in all. Set back at the
  // fourth reading, the clock shows 4.3 s instead of 5.3 s and needs 17 more steps to reach 6.0 s,
  // hence 21: time before the start must not count as elapsed.
  const Case cases[] = {
      {"zero returns after one further reading", 1000, 100, 0, -1, 0, 2},
      {"negative likewise", 1000, 100, -5, -1, 0, 2},
      {"steps that land exactly on the count", 1000, 100, 1000, -1, 0, 11},
      {"steps that overshoot it", 1000, 300, 1000, -1, 0, 5},
      {"across the wrap of the clock", wrap_us - 450, 100, 1000, -1, 0, 11},
      {"the clock set back by a second", 5000000, 100000, 1000000, 3, -1000000, 21},
      {"the clock set forward ends it at once", 1000, 100, 1000000, 2, 2000000, 3},
      {"the largest request", wrap_us - 7, INT32_MAX, INT32_MAX, -1, 0, 2},
  };
  for (const Case& c : cases) {
    run_from(c.start_us, c.step_us, c.jump_at, c.jump_us);
    intr94(c.request);
    EXPECT_EQ(script.reads, c.reads) << c.what;
  }
}

TEST_F(Clock, ToneWaitsWholeTicks) {
  struct Case {
    int32_t duration;
    int64_t last_reading_us;  // the first reading at which the wait is over
  };
  // The clock starts at 0 and moves 1 us a reading, so readings equal elapsed time: 54925 us for
  // one tick, 109850 for two. Zero and negative durations end at the first reading after the
  // start.
  const Case cases[] = {{2, 109850}, {1, 54925}, {0, 1}, {-1, 1}};
  for (const Case& c : cases) {
    run_from(0, 1);
    intr39(1, c.duration, 1024);
    // The script has already stepped past the last reading, so one step is taken off.
    EXPECT_EQ(script.now_us - 1, c.last_reading_us) << c.duration;
  }
}

// Not on the Clock fixture, so the scripted source is not installed here.
TEST(RealClock, DelayNeverReturnsEarly) {
  const auto start = std::chrono::steady_clock::now();
  intr94(200000);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::microseconds(199000));  // allows for clock slewing
}

namespace {

class Date : public Clock {
 protected:
  void SetUp() override {
    Clock::SetUp();
    const char* tz = std::getenv("TZ");
    // Kept apart from the text, because an unset TZ and an empty one must be restored differently.
    had_tz_ = tz != nullptr;
    // Copied, since the pointer from getenv may not survive the setenv calls of the test.
    if (had_tz_) saved_tz_ = tz;
  }
  void TearDown() override {
    if (had_tz_) {
      setenv("TZ", saved_tz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    Clock::TearDown();
  }

 private:
  bool had_tz_ = false;
  std::string saved_tz_;
};

}  // namespace

TEST_F(Date, RecordFollowsTheTimeZone) {
  struct Case {
    const char* tz;
    int64_t time_us;
    uint8_t bytes[8];
  };
  // Bytes are the year less 1900, month, day, hour, minute, second, hundredths and weekday with
  // Sunday as 0; 734 ms give 73. The CEST case starts 7200 s earlier than the UTC one, so two
  // hours of summer time bring it to the same record.
  const Case cases[] = {
      // Friday 3 May 2024, 14:05:09.734 local time.
      {"UTC", 1714745109734000, {124, 5, 3, 14, 5, 9, 73, 5}},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 1714737909734000, {124, 5, 3, 14, 5, 9, 73, 5}},
      // New Year's Eve across the date line, and the hundredths truncated.
      {"UTC", 1704067199999999, {123, 12, 31, 23, 59, 59, 99, 0}},
      {"JST-9", 1704067199999999, {124, 1, 1, 8, 59, 59, 99, 1}},
      // The epoch, and the last second that 32-bit seconds hold.
      {"UTC", 0, {70, 1, 1, 0, 0, 0, 0, 4}},
      {"UTC", 2147483647000000, {138, 1, 19, 3, 14, 7, 0, 2}},
  };
  for (const Case& c : cases) {
    setenv("TZ", c.tz, 1);
    run_from(c.time_us, 0);
    uint8_t* record = intr95();
    // The record is the one in dseg, so the next call overwrites it.
    EXPECT_EQ(record, dseg.dtime);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(record[i], c.bytes[i]) << c.tz << " byte " << i;
    // The raw seconds and microseconds stay in UTC whatever TZ says.
    EXPECT_EQ(dseg.time_t[0], static_cast<int32_t>(c.time_us / 1000000));
    EXPECT_EQ(dseg.time_t[1], static_cast<int32_t>(c.time_us % 1000000));
  }
}
