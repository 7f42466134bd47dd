// PLACEHOLDER until the numbers subsystem lands: delete this file then.
#include "numbers/numbers.h"
#include "runtime.h"

namespace rt {
int32_t ranint() { return dseg.seed; }
}  // namespace rt
