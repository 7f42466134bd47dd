// The four-pixel look-up in C++, for targets other than 32-bit ARM.
#include "platform/relay_lookup.h"

#if !defined(__arm__)

namespace rt::relay {

void look_up_words(const uint32_t* src, size_t words, uint32_t* out, const uint32_t* palette) {
  for (size_t i = 0; i < words; ++i, out += 4) {
    const uint32_t four = src[i];
    out[0] = palette[four & 0xFF];
    out[1] = palette[four >> 8 & 0xFF];
    out[2] = palette[four >> 16 & 0xFF];
    out[3] = palette[four >> 24];
  }
}

}  // namespace rt::relay

#endif
