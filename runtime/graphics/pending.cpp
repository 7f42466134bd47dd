// PLACEHOLDER until the graphics subsystem lands: delete this file then.
#include "graphics/graphics.h"
#include "runtime.h"

extern "C" {
const uint8_t font16[256 * 16] = {};
const uint8_t font14[256 * 14] = {};
const uint8_t font8[256 * 8] = {};
void intr45(int32_t) {}
}
namespace rt {
void setfbp() {}
void nopage2() {}
void fullwind() {}
}  // namespace rt
