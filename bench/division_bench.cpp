// Software division against the processor's divide instruction. Operands
// come from arrays, so the compiler cannot fold or strength-reduce them.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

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

void sdivx_ours(benchmark::State& state, uint32_t divisor) {
  const operands o = make_operands(divisor);
  size_t i = 0;
  for (auto _ : state) {
    const int32_t a = static_cast<int32_t>(o.dividends[i]);
    const int32_t b = static_cast<int32_t>(o.divisors[i]);
    benchmark::DoNotOptimize(sdivx(a, b));
    benchmark::DoNotOptimize(dseg.remain);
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

void udiv_ours(benchmark::State& state, uint32_t divisor) {
  const operands o = make_operands(divisor);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt::udiv(o.dividends[i], o.divisors[i]));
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

}  // namespace

// Mispredicted branches make the uniform rows sensitive to what else the
// machine runs; make bench runs interleaved repetitions and the report takes
// their median.
BENCHMARK_CAPTURE(sdivx_ours, 0, 0u)->Name("sdivx_uniform/ours");
BENCHMARK_CAPTURE(sdivx_ref, 0, 0u)->Name("sdivx_uniform/ref");
BENCHMARK_CAPTURE(sdivx_ours, 10, 10u)->Name("sdivx_by10/ours");
BENCHMARK_CAPTURE(sdivx_ref, 10, 10u)->Name("sdivx_by10/ref");
BENCHMARK_CAPTURE(sdivx_ours, 7, 7u)->Name("sdivx_by7/ours");
BENCHMARK_CAPTURE(sdivx_ref, 7, 7u)->Name("sdivx_by7/ref");
BENCHMARK_CAPTURE(udiv_ours, 0, 0u)->Name("udiv_uniform/ours");
BENCHMARK_CAPTURE(udiv_ref, 0, 0u)->Name("udiv_uniform/ref");
BENCHMARK_CAPTURE(udiv_ours, 10, 10u)->Name("udiv_by10/ours");
BENCHMARK_CAPTURE(udiv_ref, 10, 10u)->Name("udiv_by10/ref");
BENCHMARK_CAPTURE(udiv_ours, 7, 7u)->Name("udiv_by7/ours");
BENCHMARK_CAPTURE(udiv_ref, 7, 7u)->Name("udiv_by7/ref");
