// PLACEHOLDER until the numbers subsystem lands: delete this file then.
#include "numbers/numbers.h"
#include "runtime.h"

namespace rt {
int32_t ranint() { return dseg.seed; }
}  // namespace rt

// PLACEHOLDER for the time intrinsics: the console's bell waits with intr39.
extern "C" void intr39(int32_t, int32_t, int32_t) {}
