// The conversion of a span of source pixels (of any depth) into device
// pixels (pixel/format.h), each repeated `scale` times across: the relay's
// own fast path, word lookups for the demo's 8-bit screen.
#pragma once

#include <cstdint>

#include "platform/pixel/format.h"

namespace rt::relay {

// How source pixels become device pixels: 8-bit ones through `palette`
// (the device pixels of the 256 colours), deeper ones by their colour.
struct conversion {
  const uint32_t* palette;
  pixel::format format;
  uint32_t scale;
};

// Converts `count` source pixels at src, lowest byte first, into device
// pixels from out onward.
using span_converter = void (*)(const uint8_t* src, uint32_t count, uint8_t* out,
                                const conversion& how);
// The converter from source pixels of source_bits (8, 16, 24 or 32) to a
// usable device's pixels of device_bits.
span_converter converter_for(uint32_t source_bits, uint32_t device_bits);

}  // namespace rt::relay
