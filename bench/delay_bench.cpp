// How far the busy-wait delay overshoots a 1000-microsecond request,
// measured on the monotonic clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "runtime.h"

namespace {

// Times intr94(1000) once per iteration and keeps how far each wait ran past 1000 microseconds,
// then sorts the samples so that the median, 99th percentile and minimum can be read by position.
void intr94_1000us(benchmark::State& state) {
  using clock = std::chrono::steady_clock;
  std::vector<double> overshoot_us;
  for (auto _ : state) {
    const auto start = clock::now();
    intr94(1000);
    const std::chrono::duration<double, std::micro> waited = clock::now() - start;
    overshoot_us.push_back(waited.count() - 1000.0);
  }
  std::sort(overshoot_us.begin(), overshoot_us.end());
  const auto at = [&](double q) {
    // The rank is truncated: with 2000 samples 0.5 * 1999 = 999.5 reads index 999.
    return overshoot_us[static_cast<size_t>(q * static_cast<double>(overshoot_us.size() - 1))];
  };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["min_us"] = overshoot_us.front();
}

}  // namespace

BENCHMARK(intr94_1000us)->Iterations(2000)->Unit(benchmark::kMicrosecond);
