// The default palette of the 8-bit modes and single palette entries, in
// the run-time's palette and in the device's colour map.
#include <algorithm>
#include <cstdlib>

#include "screen_fixture.h"

namespace {

using rt_test::ScreenTest;

// The VGA default palette, worked out from its 6-bit intensities: the
// sixteen colours from their intensity, red, green and blue bits (colour 6
// has half green), then greys, then nine runs of hues in which each
// channel follows a trapezoid around the 24-step colour circle.
uint32_t vga_colour(int i) {
  auto rgb = [](int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); };
  if (i < 16) {
    const int bright = (i & 8) ? 21 : 0;
    const int r = (i & 4) ? 42 : 0, b = (i & 1) ? 42 : 0;
    const int g = i == 6 ? 21 : (i & 2) ? 42 : 0;
    return rgb(4 * (r + bright), 4 * (g + bright), 4 * (b + bright));
  }
  if (i < 32) {
    const int six_bit[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    const int v = 4 * six_bit[i - 16];
    return rgb(v, v, v);
  }
  if (i >= 248) return 0;
  const int runs[9][5] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                          {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                          {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  const int run = (i - 32) / 24, hue = (i - 32) % 24;
  auto level = [&](int centre) {
    int d = std::abs(hue - centre);
    d = std::min(d, 24 - d);
    return 4 * runs[run][std::clamp(8 - d, 0, 4)];
  };
  return rgb(level(8), level(16), level(0));
}

TEST_F(ScreenTest, EightBitModeLoadsTheDefaultPaletteEverywhere) {
  start();
  for (int i = 0; i < 256; ++i) ASSERT_EQ(intr80(i), 0) << i;  // nothing before
  intr90(5, 1, 2, 3);
  intr45(0x103);
  vscreen::header dev = device();
  for (int i = 0; i < 256; ++i) {
    SCOPED_TRACE(i);
    const uint32_t want = vga_colour(i);
    EXPECT_EQ(static_cast<uint32_t>(intr80(i)), want);
    EXPECT_EQ(rt::palette[i] >> 24, 0u);
    EXPECT_EQ(dev.cmap.red[i], (want >> 16) << 8);
    EXPECT_EQ(dev.cmap.green[i], ((want >> 8) & 0xFF) << 8);
    EXPECT_EQ(dev.cmap.blue[i], (want & 0xFF) << 8);
  }
  EXPECT_EQ(intr80(31), 0xFCFCFC);
  EXPECT_EQ(intr80(32), 0x0000FC);
  EXPECT_EQ(intr80(40), 0xFC0000);
  EXPECT_EQ(intr80(48), 0x00FC00);
}

TEST_F(ScreenTest, PaletteEntrySetsPaletteAndColourRegister) {
  start();
  intr45(0x103);
  const struct {
    int32_t index, red, green, blue;
    int entry;
    uint32_t colour;
  } cases[] = {
      {5, 255, 128, 1, 5, 0xFF8001},
      {261, 16, 32, 48, 5, 0x102030},            // indices wrap at 256
      {-1, 0x1FF, 0x2AA, 0x355, 255, 0xFFAA55},  // only the low 8 bits count
      {0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    intr90(c.index, c.red, c.green, c.blue);
    EXPECT_EQ(static_cast<uint32_t>(intr80(c.entry)), c.colour);
    EXPECT_EQ(static_cast<uint32_t>(intr80(c.entry + 256)), c.colour);
    vscreen::header dev = device();
    EXPECT_EQ(dev.cmap.red[c.entry], (c.colour >> 16) << 8);
    EXPECT_EQ(dev.cmap.green[c.entry], ((c.colour >> 8) & 0xFF) << 8);
    EXPECT_EQ(dev.cmap.blue[c.entry], (c.colour & 0xFF) << 8);
    EXPECT_EQ(dseg.regstruc.start, static_cast<uint32_t>(c.entry));
    EXPECT_EQ(dseg.regstruc.len, 1u);
  }
  EXPECT_EQ(intr80(4), 0xA80000);  // the neighbours keep their colours
  EXPECT_EQ(device().cmap.red[6], 0xA800);
}

TEST_F(ScreenTest, PaletteOutlivesOtherDepthsAndResetsAtTheNextEightBitMode) {
  start();
  intr45(0x103);
  intr90(7, 1, 2, 3);
  intr45(0x111);  // 16-bit: the palette keeps what it held
  EXPECT_EQ(intr80(7), 0x010203);
  intr90(9, 9, 9, 9);  // set in any depth
  EXPECT_EQ(intr80(9), 0x090909);
  intr45(0x101);
  EXPECT_EQ(intr80(7), 0xA8A8A8);
  EXPECT_EQ(intr80(9), 0x5454FC);
}

TEST_F(ScreenTest, SetpalFillsOneByteLane) {
  uint16_t channel[256];
  for (int i = 0; i < 256; ++i) channel[i] = static_cast<uint16_t>(i << 8 | 0x77);
  std::memset(rt::palette, 0xEE, sizeof rt::palette);
  rt::setpal(channel, 1);
  EXPECT_EQ(rt::palette[0], 0xEEEE00EEu);
  EXPECT_EQ(rt::palette[0x9A], 0xEEEE9AEEu);
}

}  // namespace
