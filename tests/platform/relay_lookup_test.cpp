// The relay's four-pixel look-up at every count of words up to a few turns
// of the 32-bit ARM version's two-word loop, odd counts included: every
// byte through the palette, lowest first, and nothing written after.
#include <gtest/gtest.h>

#include <vector>

#include "platform/relay/lookup.h"

namespace {

TEST(RelayLookUp, EachByteBecomesItsPaletteWord) {
  std::vector<uint32_t> palette(256);
  for (uint32_t i = 0; i < 256; ++i) palette[i] = i * 0x01020304u ^ 0xA5000000u;
  for (size_t words = 0; words <= 9; ++words) {
    std::vector<uint32_t> src(words), out(4 * words + 1, 0xEEEEEEEEu);
    for (size_t i = 0; i < words; ++i) src[i] = static_cast<uint32_t>(0x04030201u * (i + 1) + i);
    rt::relay::look_up_words(src.data(), words, out.data(), palette.data());
    for (size_t i = 0; i < words; ++i)
      for (size_t k = 0; k < 4; ++k)
        EXPECT_EQ(out[4 * i + k], palette[src[i] >> (8 * k) & 0xFF])
            << words << " " << i << " " << k;
    EXPECT_EQ(out[4 * words], 0xEEEEEEEEu) << words;
  }
}

}  // namespace
