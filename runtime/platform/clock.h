// The time of day, as the operating system reports it. Tests replace the
// source to run the clock intrinsics at a fixed or scripted time.
#pragma once

#include <cstdint>

namespace rt {

struct time_of_day {
  int64_t seconds;       // since the epoch
  int32_t microseconds;  // within the second, 0 to 999999
};

// The current time of day from the installed source (gettimeofday unless
// replaced).
time_of_day read_time_of_day();

// Installs another source, or gettimeofday again for nullptr. Returns the
// source that was installed before.
using time_of_day_source = time_of_day (*)();
time_of_day_source set_time_of_day_source(time_of_day_source source);

}  // namespace rt
