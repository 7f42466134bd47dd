// The 60 Hz beat of screens without a vertical blank of their own: the
// in-memory and virtual screens' vertical blank, and the relay on a device
// that has no such wait.
#pragma once

#include <cstdint>

namespace rt {

// Sleeps to the start of the next sixtieth of a second of the monotonic
// clock (a signal does not cut the sleep short) and gives its number.
int64_t wait_for_next_sixtieth();

}  // namespace rt
