// The microsecond clock, delays and the local date. Everything reads the
// time of day, so setting the system clock during a delay changes its length.
#include <ctime>

#include "numbers/numbers.h"
#include "platform/clock.h"
#include "runtime.h"

namespace {

// The tick of an 18.2 Hz timer, the unit of a tone's duration.
constexpr int32_t tone_tick_us = 54925;

}  // namespace

extern "C" {

int32_t intr82() {
  const rt::time_of_day now = rt::read_time_of_day();
  // Modulo 2^32: only differences between readings mean anything.
  const uint32_t us =
      static_cast<uint32_t>(now.seconds) * 1000000u + static_cast<uint32_t>(now.microseconds);
  return static_cast<int32_t>(us);
}

void intr94(int32_t microseconds) {
  const uint32_t start = static_cast<uint32_t>(intr82());
  // The difference wraps with the clock, so a wrap during the wait is harmless.
  while (static_cast<int32_t>(static_cast<uint32_t>(intr82()) - start) < microseconds) {
  }
}

void intr39(int32_t, int32_t duration, int32_t) {
  intr94(static_cast<int32_t>(static_cast<uint32_t>(duration) * tone_tick_us));
}

uint8_t* intr95() {
  const rt::time_of_day now = rt::read_time_of_day();
  dseg.time_t[0] = static_cast<int32_t>(now.seconds);
  dseg.time_t[1] = now.microseconds;
  const std::time_t seconds = dseg.time_t[0];
  const std::tm* local = std::localtime(&seconds);
  uint8_t* d = dseg.dtime;
  d[0] = static_cast<uint8_t>(local->tm_year);
  d[1] = static_cast<uint8_t>(local->tm_mon + 1);
  d[2] = static_cast<uint8_t>(local->tm_mday);
  d[3] = static_cast<uint8_t>(local->tm_hour);
  d[4] = static_cast<uint8_t>(local->tm_min);
  d[5] = static_cast<uint8_t>(local->tm_sec);
  d[6] = static_cast<uint8_t>(rt::udiv(static_cast<uint32_t>(dseg.time_t[1]), 10000).quot);
  d[7] = static_cast<uint8_t>(local->tm_wday);
  return d;
}

}  // extern "C"
