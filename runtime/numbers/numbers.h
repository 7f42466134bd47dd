// Internal entries of the numbers subsystem.
#pragma once

#include <cstdint>

namespace rt {

struct udiv_result {
  uint32_t quot;
  uint32_t rem;
};
struct sdiv_result {
  int32_t quot;
  int32_t rem;
};

// Software division; a zero divisor raises run-time error 1.
udiv_result udiv(uint32_t dividend, uint32_t divisor);
sdiv_result sdiv(int32_t dividend, int32_t divisor);  // also sets remain

int32_t ranint();  // seed from the microsecond clock

double flin();         // read a real from the current device
void flout(double x);  // write a real to the current device

}  // namespace rt
