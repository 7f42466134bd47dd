// The relay's conversion of 8-bit pixels onto a 32-bit device, four at a
// time: each source word's bytes, lowest first, become four device words
// through the palette. Both pointers are word-aligned.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rt::relay {

void look_up_words(const uint32_t* src, size_t words, uint32_t* out, const uint32_t* palette);

}  // namespace rt::relay
