// PLACEHOLDER until the numbers subsystem lands: delete this file then.
#include "core/core.h"
#include "numbers/numbers.h"
#include "runtime.h"

namespace rt {
int32_t ranint() { return dseg.seed; }
// PLACEHOLDER: the text window divides through udiv.
udiv_result udiv(uint32_t dividend, uint32_t divisor) {
  if (divisor == 0) {
    error(1);
    return {0, 0};
  }
  return {dividend / divisor, dividend % divisor};
}
}  // namespace rt
