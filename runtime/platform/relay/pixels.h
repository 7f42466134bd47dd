// The device's pixels as the relay makes them: where a device keeps each
// colour, the device pixel of a colour, and the conversion of a span of
// source pixels (of any depth) into device pixels, each repeated `scale`
// times across.
#pragma once

#include <cstdint>

#include "platform/vscreen_colour.h"

namespace rt::relay {

// Where each colour lies in a device pixel (as fb_var_screeninfo says).
struct channel {
  uint32_t offset, length;
};
struct device_format {
  uint32_t bits_per_pixel;  // 16, 24 or 32
  channel red, green, blue;
};

// A device can be relayed to when its pixels are 2, 3 or 4 bytes of colour.
bool usable(const device_format& f);
// The device pixel of colour 0xRRGGBB.
uint32_t pack(const device_format& f, uint32_t rgb);

// How source pixels become device pixels: 8-bit ones through `palette`
// (the device pixels of the 256 colours), deeper ones by their colour.
struct conversion {
  const uint32_t* palette;
  device_format format;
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
