/*
 * Every read goes through one replaceable function pointer. It starts at the gettimeofday reader,
 * and installing null puts that reader back, so it can be called without a check.
 */
#include "platform/clock.h"

#include <sys/time.h>

namespace rt {
namespace {

time_of_day system_time_of_day() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return {static_cast<int64_t>(tv.tv_sec), static_cast<int32_t>(tv.tv_usec)};
}

time_of_day_source current_source = system_time_of_day;

}  // namespace

time_of_day read_time_of_day() { return current_source(); }

time_of_day_source set_time_of_day_source(time_of_day_source source) {
  const time_of_day_source before = current_source;
  current_source = source ? source : system_time_of_day;
  return before;
}

}  // namespace rt
