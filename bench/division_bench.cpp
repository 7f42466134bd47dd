// The run-time's division entries against the compiler's / and %, on both
// paths: sdivx and rt_udivmod as the application and the run-time call them
// (the processor's divider, which start-up chooses here), and the software
// division behind them. Operands come from arrays, so the compiler cannot
// fold or strength-reduce them.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "numbers/division_path.h"
#include "numbers/numbers.h"
#include "runtime.h"

namespace {

constexpr size_t operand_count = 4096;  // a power of two

struct operands {
  std::vector<uint32_t> dividends, divisors;
};

// Uniform random 32-bit dividends over the given divisor (0: random too).
operands make_operands(uint32_t divisor) {
  std::mt19937 gen(12345);
  operands o;
  for (size_t i = 0; i < operand_count; ++i) {
    // -2^31 / -1 traps in hardware; one dividend in 2^32 is moved off it.
    const uint32_t a = static_cast<uint32_t>(gen());
    o.dividends.push_back(a == 0x80000000u ? a + 1 : a);
    uint32_t d = divisor ? divisor : static_cast<uint32_t>(gen());
    o.divisors.push_back(d ? d : 1);
  }
  return o;
}

// The rows of the entries are the divider's; a run told to divide in
// software (RT_DIVISION=software) measures nothing there.
template <int32_t (*Entry)(int32_t, int32_t)>
void sdivx_ours(benchmark::State& state, uint32_t divisor) {
  if (Entry == sdivx && !rt::division_in_hardware()) state.SkipWithError("no hardware division");
  const operands o = make_operands(divisor);
  size_t i = 0;
  for (auto _ : state) {
    const int32_t a = static_cast<int32_t>(o.dividends[i]);
    const int32_t b = static_cast<int32_t>(o.divisors[i]);
    // The entry stores the remainder in remain, where the application
    // finds it.
    benchmark::DoNotOptimize(Entry(a, b));
    i = (i + 1) & (operand_count - 1);
  }
}

void sdivx_ref(benchmark::State& state, uint32_t divisor) {
  const operands o = make_operands(divisor);
  size_t i = 0;
  for (auto _ : state) {
    const int32_t a = static_cast<int32_t>(o.dividends[i]);
    const int32_t b = static_cast<int32_t>(o.divisors[i]);
    benchmark::DoNotOptimize(a / b);
    benchmark::DoNotOptimize(a % b);
    i = (i + 1) & (operand_count - 1);
  }
}

template <uint64_t (*Entry)(uint32_t, uint32_t)>
void udiv_ours(benchmark::State& state, uint32_t divisor) {
  if (Entry == rt_udivmod && !rt::division_in_hardware()) {
    state.SkipWithError("no hardware division");
  }
  const operands o = make_operands(divisor);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Entry(o.dividends[i], o.divisors[i]));
    i = (i + 1) & (operand_count - 1);
  }
}

void udiv_ref(benchmark::State& state, uint32_t divisor) {
  const operands o = make_operands(divisor);
  size_t i = 0;
  for (auto _ : state) {
    const uint32_t a = o.dividends[i];
    const uint32_t b = o.divisors[i];
    benchmark::DoNotOptimize(a / b);
    benchmark::DoNotOptimize(a % b);
    i = (i + 1) & (operand_count - 1);
  }
}

void sdivx_hardware_row(benchmark::State& state, uint32_t divisor) {
  sdivx_ours<sdivx>(state, divisor);
}
void sdivx_software_row(benchmark::State& state, uint32_t divisor) {
  sdivx_ours<rt_sdivx_software>(state, divisor);
}
void udiv_hardware_row(benchmark::State& state, uint32_t divisor) {
  udiv_ours<rt_udivmod>(state, divisor);
}
void udiv_software_row(benchmark::State& state, uint32_t divisor) {
  udiv_ours<rt_udivmod_software>(state, divisor);
}

}  // namespace

// The software division's mispredicted branches make its uniform rows
// sensitive to what else the machine runs; make bench runs interleaved
// repetitions and the report takes their median.
#define RT_DIVISION_ROWS(row, divisor)                                                             \
  BENCHMARK_CAPTURE(sdivx_hardware_row, divisor, divisor##u)->Name("sdivx_" row "/ours");          \
  BENCHMARK_CAPTURE(sdivx_ref, divisor, divisor##u)->Name("sdivx_" row "/ref");                    \
  BENCHMARK_CAPTURE(udiv_hardware_row, divisor, divisor##u)->Name("udiv_" row "/ours");            \
  BENCHMARK_CAPTURE(udiv_ref, divisor, divisor##u)->Name("udiv_" row "/ref");                      \
  BENCHMARK_CAPTURE(sdivx_software_row, divisor, divisor##u)->Name("sdivx_software_" row "/ours"); \
  BENCHMARK_CAPTURE(sdivx_ref, divisor, divisor##u)->Name("sdivx_software_" row "/ref");           \
  BENCHMARK_CAPTURE(udiv_software_row, divisor, divisor##u)->Name("udiv_software_" row "/ours");   \
  BENCHMARK_CAPTURE(udiv_ref, divisor, divisor##u)->Name("udiv_software_" row "/ref");
RT_DIVISION_ROWS("uniform", 0)
RT_DIVISION_ROWS("by10", 10)
RT_DIVISION_ROWS("by7", 7)
