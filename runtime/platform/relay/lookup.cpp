// The four-pixel look-up in C++, for targets other than 32-bit ARM (which
// take lookup_arm.S).
#include "platform/relay/lookup.h"

#include <cstring>

// Source and device words are bytes of screens, copied as bytes.
void rt_relay_look_up_words(const uint32_t* src, size_t words, uint32_t* out,
                            const uint32_t* palette) {
  for (size_t i = 0; i < words; ++i, out += 4) {
    uint32_t four;
    std::memcpy(&four, src + i, sizeof four);
    const uint32_t pixels[4] = {palette[four & 0xFF], palette[four >> 8 & 0xFF],
                                palette[four >> 16 & 0xFF], palette[four >> 24]};
    std::memcpy(out, pixels, sizeof pixels);
  }
}
