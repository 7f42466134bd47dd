#include "platform/relay/pixels.h"

#include <bit>
#include <cstdint>

#include "platform/relay/lookup.h"
#include "platform/vscreen_colour.h"

namespace rt::relay {
namespace {

// Source words are split into pixels lowest byte first.
static_assert(std::endian::native == std::endian::little);

// Source pixel i of a span of S-byte pixels as a device pixel.
template <uint32_t S>
uint32_t device_pixel(const uint8_t* src, uint32_t i, const conversion& how) {
  if constexpr (S == 1) {
    return how.palette[src[i]];
  } else {
    const vscreen::picture span{i + 1, 1, S * 8, (i + 1) * S, src, nullptr};
    return pixel::pack(how.format, vscreen::rgb_at(span, i, 0));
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
    const uint32_t value = device_pixel<S>(src, i, how);
    for (uint32_t k = 0; k < how.scale; ++k, out += D) pixel::store<D>(out, value);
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

span_converter converter_for(uint32_t source_bits, uint32_t device_bits) {
  return converters[source_bits / 8 - 1][device_bits / 8 - 2];
}

}  // namespace rt::relay
