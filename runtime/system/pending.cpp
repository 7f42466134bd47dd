// PLACEHOLDER until the mouse input lands: delete this file then.
#include "runtime.h"

extern "C" int32_t intr85() { return 0; }
