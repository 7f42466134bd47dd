// How far two runs of words agree or differ from their start: the relay's
// compare of a screen row with its copy of what the device shows. Both
// pointers are word-aligned. 32-bit ARM builds take words_arm.S, which
// loads six words of each side per instruction and chains the compares
// through the flags; other targets words.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
// The number of leading words of a that equal those of b (n if all do).
size_t rt_relay_same_words(const uint32_t* a, const uint32_t* b, size_t n);
// The number of leading words of a that differ from those of b.
size_t rt_relay_other_words(const uint32_t* a, const uint32_t* b, size_t n);
}

namespace rt::relay {

inline size_t same_words(const uint32_t* a, const uint32_t* b, size_t n) {
  return rt_relay_same_words(a, b, n);
}
inline size_t other_words(const uint32_t* a, const uint32_t* b, size_t n) {
  return rt_relay_other_words(a, b, n);
}

}  // namespace rt::relay
