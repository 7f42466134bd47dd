// The Park-Miller generator, seed := seed x 48271 mod (2^31 - 1), evaluated
// with Schrage's method so that no intermediate value leaves 32 signed bits.
#include "numbers/numbers.h"
#include "runtime.h"

namespace {

constexpr int32_t modulus = 2147483647;
constexpr int32_t multiplier = 48271;
constexpr int32_t schrage_q = 44488;  // modulus div multiplier
constexpr int32_t schrage_r = 3399;   // modulus mod multiplier
constexpr int32_t reset_seed = 33049;
constexpr int32_t zero_seed_replacement = 0x40000000;

void step() {
  const rt::sdiv_result hl = rt::sdiv(dseg.seed, schrage_q);
  int32_t t = multiplier * hl.rem - schrage_r * hl.quot;
  if (t < 0) t += modulus;
  dseg.seed = t;
}

}  // namespace

namespace rt {

int32_t ranint() {
  // Bit 2 makes the seed non-zero, clearing bit 31 makes it non-negative.
  dseg.seed = static_cast<int32_t>((static_cast<uint32_t>(intr82()) | 4u) & 0x7FFFFFFFu);
  return dseg.seed;
}

}  // namespace rt

extern "C" {

int32_t intr1(int32_t n) {
  if (n == 0) {
    dseg.seed = reset_seed;
    return 0;
  }
  if (n < 0) rt::ranint();
  step();
  // The remainder by |n| is the result; it also stays in remain. The
  // magnitude of -2^31 is taken as 2^31 by the signed division.
  return rt::sdiv(dseg.seed, rt::magnitude(n)).rem;
}

int32_t intr79(int32_t v) {
  dseg.seed = v == 0 ? zero_seed_replacement : v;
  return dseg.seed;
}

}  // extern "C"
