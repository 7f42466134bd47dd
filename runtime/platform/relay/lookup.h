// The relay's conversion of 8-bit pixels onto a 32-bit device, four at a
// time: each source word's bytes, lowest first, become four device words
// through the palette. Both pointers are word-aligned. 32-bit ARM builds
// take lookup_arm.S, other targets lookup.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" void rt_relay_look_up_words(const uint32_t* src, size_t words, uint32_t* out,
                                       const uint32_t* palette);

namespace rt::relay {

inline void look_up_words(const uint32_t* src, size_t words, uint32_t* out,
                          const uint32_t* palette) {
  rt_relay_look_up_words(src, words, out, palette);
}

}  // namespace rt::relay
