// Reals as text: writing into the in-memory device 8 against snprintf and
// std::to_chars with the same field width and digits, and reading from it
// against strtod and std::from_chars. Every row has its own pair, so that
// each comparison runs its two sides in the same run.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "runtime.h"

namespace {

constexpr int32_t ring_device = 8;
constexpr int32_t silent_device = 4;
constexpr size_t value_count = 1024;  // a power of two

// Values of every magnitude from 1e-3 to 1e6, as a program prints them.
std::vector<double> make_values() {
  std::mt19937 gen(4711);
  std::uniform_real_distribution<double> exponent(-3.0, 6.0);
  std::vector<double> v;
  for (size_t i = 0; i < value_count; ++i) v.push_back(std::pow(10.0, exponent(gen)));
  return v;
}

void flout_ours(benchmark::State& state) {
  const std::vector<double> values = make_values();
  intr52(5, 5);
  rt::psopno();
  size_t i = 0;
  for (auto _ : state) {
    intr48(ring_device, values[i]);  // the ring keeps its last 255 bytes
    i = (i + 1) & (value_count - 1);
  }
}

// Device 4 takes no output: the conversion and the dispatch alone.
void flout_silent_ours(benchmark::State& state) {
  const std::vector<double> values = make_values();
  intr52(5, 5);
  size_t i = 0;
  for (auto _ : state) {
    intr48(silent_device, values[i]);
    i = (i + 1) & (value_count - 1);
  }
}

void flout_ref(benchmark::State& state) {
  const std::vector<double> values = make_values();
  char text[64];
  size_t i = 0;
  for (auto _ : state) {
    // Five places before the point, the point, five after it.
    std::snprintf(text, sizeof text, "%*.*f", 11, 5, values[i]);
    benchmark::DoNotOptimize(text);
    i = (i + 1) & (value_count - 1);
  }
}

void flout_to_chars_ref(benchmark::State& state) {
  const std::vector<double> values = make_values();
  char text[64];
  char digits[48];
  size_t i = 0;
  for (auto _ : state) {
    // The same digits, right-aligned in the same field of 11.
    const auto end =
        std::to_chars(digits, digits + sizeof digits, values[i], std::chars_format::fixed, 5).ptr;
    const size_t length = static_cast<size_t>(end - digits);
    const size_t pad = length < 11 ? 11 - length : 0;
    std::memset(text, ' ', pad);
    std::memcpy(text + pad, digits, length);
    benchmark::DoNotOptimize(text);
    i = (i + 1) & (value_count - 1);
  }
}

// Twenty numbers as text, each followed by a blank: 240 bytes, which fit
// into the ring of device 8 (255 bytes).
std::string make_text() {
  const std::vector<double> values = make_values();
  std::string text;
  char number[32];
  for (int i = 0; i < 20; ++i) {
    std::snprintf(number, sizeof number, "%11.5f ", values[static_cast<size_t>(i)]);
    text += number;
  }
  return text.substr(0, 240);
}

void flin_ours(benchmark::State& state) {
  const std::string text = make_text();
  rt::psopno();
  for (char c : text) rt::psout(static_cast<uint8_t>(c));
  for (auto _ : state) {
    dseg.nowdev = ring_device;
    rt::psopni();  // read the same twenty numbers again
    for (int k = 0; k < 20; ++k) benchmark::DoNotOptimize(intr47(ring_device));
  }
  state.SetItemsProcessed(state.iterations() * 20);
}

void flin_ref(benchmark::State& state) {
  const std::string text = make_text();
  for (auto _ : state) {
    const char* p = text.c_str();
    char* end;
    for (int k = 0; k < 20; ++k) {
      benchmark::DoNotOptimize(std::strtod(p, &end));
      p = end + 1;
    }
  }
  state.SetItemsProcessed(state.iterations() * 20);
}

void flin_from_chars_ref(benchmark::State& state) {
  const std::string text = make_text();
  const char* const last = text.data() + text.size();
  for (auto _ : state) {
    const char* p = text.data();
    for (int k = 0; k < 20; ++k) {
      // from_chars takes no leading blanks; the field's are skipped here.
      while (p < last && *p == ' ') ++p;
      double value;
      p = std::from_chars(p, last, value).ptr + 1;
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * 20);
}

// What the device costs the conversions: the eleven characters of one
// written field, and the twelve of one read number, one call each.
void chout_ring(benchmark::State& state) {
  rt::psopno();
  for (auto _ : state) {
    for (int32_t k = 0; k < 11; ++k) intr8(ring_device, '0' + k);
  }
}

void chin_ring(benchmark::State& state) {
  const std::string text = make_text();
  rt::psopno();
  for (char c : text) rt::psout(static_cast<uint8_t>(c));
  for (auto _ : state) {
    dseg.nowdev = ring_device;
    rt::psopni();
    for (int k = 0; k < 240; ++k) benchmark::DoNotOptimize(intr7(ring_device));
  }
  state.SetItemsProcessed(state.iterations() * 20);
}

}  // namespace

BENCHMARK(flout_ours)->Name("flout/ours");
BENCHMARK(flout_ref)->Name("flout/ref");
BENCHMARK(flout_ours)->Name("flout_to_chars/ours");
BENCHMARK(flout_to_chars_ref)->Name("flout_to_chars/ref");
BENCHMARK(flout_silent_ours)->Name("flout_silent/ours");
BENCHMARK(flout_to_chars_ref)->Name("flout_silent/ref");
BENCHMARK(flin_ours)->Name("flin/ours");
BENCHMARK(flin_ref)->Name("flin/ref");
BENCHMARK(flin_ours)->Name("flin_from_chars/ours");
BENCHMARK(flin_from_chars_ref)->Name("flin_from_chars/ref");
BENCHMARK(chout_ring);
BENCHMARK(chin_ring);
