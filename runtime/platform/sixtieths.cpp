#include "platform/sixtieths.h"

#include <errno.h>
#include <time.h>

namespace rt {

int64_t wait_for_next_sixtieth() {
  constexpr int64_t hz = 60, ns = 1000000000;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const int64_t next = now.tv_sec * hz + now.tv_nsec * hz / ns + 1;
  // Rounded up, so that the wake-up lies inside sixtieth `next`, never
  // at the end of the one before.
  const timespec at{static_cast<time_t>(next / hz),
                    static_cast<long>(((next % hz) * ns + hz - 1) / hz)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
  return next;
}

}  // namespace rt
