#include "platform/relay/pixels.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "platform/relay/lookup.h"

namespace rt::relay {
namespace {

// Source words are split into pixels lowest byte first.
static_assert(std::endian::native == std::endian::little);

bool fits(const channel& c, uint32_t bits) {
  return c.length >= 1 && c.length <= 8 && c.offset + c.length <= bits;
}

uint32_t lane(uint32_t intensity, const channel& c) {
  return (intensity >> (8 - c.length)) << c.offset;
}

// Stores a device pixel of D bytes, lowest byte first.
template <uint32_t D>
void put(uint8_t* at, uint32_t pixel) {
  if constexpr (D == 3) {
    at[0] = static_cast<uint8_t>(pixel);
    at[1] = static_cast<uint8_t>(pixel >> 8);
    at[2] = static_cast<uint8_t>(pixel >> 16);
  } else {
    std::memcpy(at, &pixel, D);
  }
}

// Source pixel i of a span of S-byte pixels as a device pixel.
template <uint32_t S>
uint32_t device_pixel(const uint8_t* src, uint32_t i, const conversion& how) {
  if constexpr (S == 1) {
    return how.palette[src[i]];
  } else {
    const vscreen::picture span{i + 1, 1, S * 8, (i + 1) * S, src, nullptr};
    return pack(how.format, vscreen::rgb_at(span, i, 0));
  }
}

template <uint32_t S, uint32_t D>
void convert_span(const uint8_t* src, uint32_t count, uint8_t* out, const conversion& how) {
  uint32_t i = 0;
  if constexpr (S == 1 && D == 4) {
    // The relay's usual case, the whole of the device's work for the demo.
    if (how.scale == 1 && reinterpret_cast<uintptr_t>(src) % 4 == 0 &&
        reinterpret_cast<uintptr_t>(out) % 4 == 0) {
      i = count / 4 * 4;
      look_up_words(reinterpret_cast<const uint32_t*>(src), count / 4,
                    reinterpret_cast<uint32_t*>(out), how.palette);
      out += 4 * i;
    }
  }
  for (; i < count; ++i) {
    const uint32_t pixel = device_pixel<S>(src, i, how);
    for (uint32_t k = 0; k < how.scale; ++k, out += D) put<D>(out, pixel);
  }
}

// By source bytes (1 to 4) and device bytes (2 to 4).
constexpr span_converter converters[4][3] = {
    {convert_span<1, 2>, convert_span<1, 3>, convert_span<1, 4>},
    {convert_span<2, 2>, convert_span<2, 3>, convert_span<2, 4>},
    {convert_span<3, 2>, convert_span<3, 3>, convert_span<3, 4>},
    {convert_span<4, 2>, convert_span<4, 3>, convert_span<4, 4>},
};

}  // namespace

bool usable(const device_format& f) {
  const uint32_t bits = f.bits_per_pixel;
  return (bits == 16 || bits == 24 || bits == 32) && fits(f.red, bits) && fits(f.green, bits) &&
         fits(f.blue, bits);
}

uint32_t pack(const device_format& f, uint32_t rgb) {
  return lane(rgb >> 16 & 0xFF, f.red) | lane(rgb >> 8 & 0xFF, f.green) | lane(rgb & 0xFF, f.blue);
}

span_converter converter_for(uint32_t source_bits, uint32_t device_bits) {
  return converters[source_bits / 8 - 1][device_bits / 8 - 2];
}

}  // namespace rt::relay
