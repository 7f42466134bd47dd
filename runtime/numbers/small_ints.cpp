// One-line integer intrinsics. Everything wraps modulo 2^32.
#include "numbers/numbers.h"
#include "runtime.h"

extern "C" {

int32_t intr0(int32_t x) { return rt::magnitude(x); }

int32_t intr4(int32_t x) {
  const uint32_t u = static_cast<uint32_t>(x);
  return static_cast<int32_t>(((u & 0x00FF00FFu) << 8) | ((u >> 8) & 0x00FF00FFu));
}

int32_t intr5(int32_t x) { return static_cast<int8_t>(static_cast<uint8_t>(x)); }

}  // extern "C"
