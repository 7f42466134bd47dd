// How far two runs of words agree or differ from their start: the relay's
// compare of a screen row with its copy of what the device shows. Both
// pointers are word-aligned. On 32-bit ARM these load six words of each
// side per instruction and chain the compares through the flags.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rt::relay {

// The number of leading words of a that equal those of b (n if all do).
size_t same_words(const uint32_t* a, const uint32_t* b, size_t n);
// The number of leading words of a that differ from those of b.
size_t other_words(const uint32_t* a, const uint32_t* b, size_t n);

}  // namespace rt::relay
