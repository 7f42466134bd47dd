// Starts the run-time's clock at a fixed time of day. The first reading,
// the random seed of start-up, is the same in every run, so two runs of a
// program that draws random values draw the same picture; later readings
// advance with the real clock, so delays keep their length.
#include <sys/time.h>

#include <cstdint>

#include "platform/clock.h"

namespace {

constexpr int64_t pinned_start = 1700000000LL * 1000000 + 123456;  // microseconds

rt::time_of_day pinned() {
  static int64_t offset = 0;
  static bool started = false;
  timeval now;
  gettimeofday(&now, nullptr);
  const int64_t real = static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
  if (!started) {
    offset = real - pinned_start;
    started = true;
  }
  const int64_t t = real - offset;
  return {t / 1000000, static_cast<int32_t>(t % 1000000)};
}

const bool installed = (rt::set_time_of_day_source(pinned), true);

}  // namespace
