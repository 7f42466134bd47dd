// The reference for the 32-bit ARM division counts: the same operations as
// instruction_probe, divided by libgcc's ARM-state division routines, which
// scripts/instruction-counts.sh links in from the armel cross libgcc with
// their symbols renamed to libgcc_*. Built by that script only.
//
// Usage: libgcc_division_probe OPERATION COUNT
#include <cstdint>
#include <cstdlib>

#include "division_operands.h"
#include "probe_main.h"

// Quotient in r0, remainder in r1: returned as one 64-bit value.
extern "C" uint64_t libgcc_uidivmod(uint32_t dividend, uint32_t divisor);
extern "C" int64_t libgcc_idivmod(int32_t dividend, int32_t divisor);
// Called for a zero divisor; the operands here have none.
extern "C" void libgcc_idiv0() { std::abort(); }

namespace {

volatile uint32_t sink;
volatile int32_t remain;

[[gnu::always_inline]] inline int32_t divide(int32_t a, int32_t b) {
  const int64_t r = libgcc_idivmod(a, b);
  remain = static_cast<int32_t>(r >> 32);
  return static_cast<int32_t>(r);
}

void udiv_by(uint32_t divisor, int count) {
  division_operands::by(divisor, count, [](uint32_t a, uint32_t b) {
    sink = static_cast<uint32_t>(libgcc_uidivmod(a, b));
  });
}

void sdivx_by(uint32_t divisor, int count) {
  division_operands::by(divisor, count, [](uint32_t a, uint32_t b) {
    sink = static_cast<uint32_t>(divide(static_cast<int32_t>(a), static_cast<int32_t>(b)));
  });
}

// intr1(100) written out with libgcc's division: one step of the Park-Miller
// generator by Schrage's method, then the remainder by 100. The divisions
// store their remainders, as the run-time's do.
int32_t seed;

[[gnu::noipa]] int32_t libgcc_random(int32_t n) {
  const int32_t hi = divide(seed, 44488);
  int32_t t = 48271 * remain - 3399 * hi;
  if (t < 0) t += 2147483647;
  seed = t;
  divide(seed, n);
  return remain;
}

void random_numbers(int count) {
  seed = 33049;
  for (int i = 0; i < count; ++i) sink = static_cast<uint32_t>(libgcc_random(100));
}

const probe_operation operations[] = {
    {"udiv-uniform", [](int n) { udiv_by(0, n); }},
    {"udiv-10", [](int n) { udiv_by(10, n); }},
    {"udiv-7", [](int n) { udiv_by(7, n); }},
    {"sdivx-uniform", [](int n) { sdivx_by(0, n); }},
    {"sdivx-10", [](int n) { sdivx_by(10, n); }},
    {"sdivx-7", [](int n) { sdivx_by(7, n); }},
    {"intr1-100", random_numbers},
};

}  // namespace

int main(int argc, char** argv) {
  return run_probe("libgcc_division_probe", operations, argc, argv);
}
