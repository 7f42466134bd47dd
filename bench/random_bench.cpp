// The generator against the standard library's engine with the same
// multiplier, both reduced to 0..99.
#include <benchmark/benchmark.h>

#include <random>

#include "runtime.h"

namespace {

void intr1_ours(benchmark::State& state) {
  intr1(0);
  for (auto _ : state) benchmark::DoNotOptimize(intr1(100));
}

void intr1_ref(benchmark::State& state) {
  std::minstd_rand engine(33049);
  for (auto _ : state) benchmark::DoNotOptimize(engine() % 100);
}

}  // namespace

BENCHMARK(intr1_ours)->Name("intr1/ours");
BENCHMARK(intr1_ref)->Name("intr1/ref");
