// Pictures onto framebuffers of other sizes and pixel formats.
#include "fb_convert.h"

#include <gtest/gtest.h>

namespace {

using viewer::picture;
using viewer::pixel_format;

// Checks how colours are packed, where a picture is placed and what reaches the framebuffer
// memory. A pixel_format holds the bits per pixel, then the shift and width of the red, green and
// blue fields; the three formats here serve the packing cases, and two of them the surfaces as
// well. The later tests run show_centred on plain vectors, so each byte it writes or leaves alone
// can be checked.
constexpr pixel_format rgb565{16, {11, 5}, {5, 6}, {0, 5}};
constexpr pixel_format xrgb8888{32, {16, 8}, {8, 8}, {0, 8}};
constexpr pixel_format bgr888{24, {0, 8}, {8, 8}, {16, 8}};

TEST(FbConvert, PacksColoursIntoTheDeviceFields) {
  struct {
    uint32_t rgb;
    pixel_format format;
    uint32_t pixel;
  } const cases[] = {
      {0xFFFFFF, rgb565, 0xFFFF},   {0xFF0000, rgb565, 0xF800}, {0x00FF00, rgb565, 0x07E0},
      {0x0000FF, rgb565, 0x001F},   {0x847C08, rgb565, 0x83E1}, {0x123456, xrgb8888, 0x123456},
      {0x123456, bgr888, 0x563412},
  };
  for (const auto& c : cases)
    EXPECT_EQ(viewer::pack(c.rgb, c.format), c.pixel) << std::hex << c.rgb;
}

TEST(FbConvert, PlacementEnlargesByWholeFactorsOrShrinks) {
  using viewer::placement;
  // Five is the largest whole factor for 320 x 200, as 6 x 200 exceeds 1080; the 320 columns left
  // over put it at x 160. Shrinking 1024 rows to 600 makes 1280 columns 750, with 25 free on each
  // side.
  struct {
    int w, h, sw, sh;
    placement p;
  } const cases[] = {
      {800, 600, 1920, 1080, {560, 240, 800, 600}},   // no whole factor of 2 fits
      {320, 200, 1920, 1080, {160, 40, 1600, 1000}},  // five times
      {800, 600, 800, 600, {0, 0, 800, 600}},
      {1280, 1024, 800, 600, {25, 0, 750, 600}},  // shrunk to fit, keeping the shape
      {0, 0, 800, 600, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(viewer::place_centred(c.w, c.h, c.sw, c.sh), c.p) << c.w << "x" << c.h;
}

// A 2 x 2 picture of four colours onto an 8 x 6 RGB565 framebuffer whose
// lines are padded: enlarged three times, centred, black around it.
TEST(FbConvert, ShowsCentredInTheDeviceFormat) {
  const picture p{2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}};
  // A line has 16 bytes of pixels and 4 of padding; the 0xAA filler shows whether the padding was
  // written to.
  std::vector<uint8_t> memory(20 * 6, 0xAA);
  viewer::surface s{8, 6, 20, rgb565, memory};
  ASSERT_TRUE(viewer::show_centred(p, s));
  auto pixel = [&](int x, int y) {
    // Puts the pixel together low byte first, the order expected in memory.
    return memory[y * 20 + 2 * x] | memory[y * 20 + 2 * x + 1] << 8;
  };
  const uint16_t expected[6][8] = {
      {0, 0xF800, 0xF800, 0xF800, 0x07E0, 0x07E0, 0x07E0, 0},
      {0, 0xF800, 0xF800, 0xF800, 0x07E0, 0x07E0, 0x07E0, 0},
      {0, 0xF800, 0xF800, 0xF800, 0x07E0, 0x07E0, 0x07E0, 0},
      {0, 0x001F, 0x001F, 0x001F, 0xFFFF, 0xFFFF, 0xFFFF, 0},
      {0, 0x001F, 0x001F, 0x001F, 0xFFFF, 0xFFFF, 0xFFFF, 0},
      {0, 0x001F, 0x001F, 0x001F, 0xFFFF, 0xFFFF, 0xFFFF, 0},
  };
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixel(x, y), expected[y][x]) << x << "," << y;
  for (int y = 0; y < 6; ++y)
    for (int b = 16; b < 20; ++b) EXPECT_EQ(memory[y * 20 + b], 0xAA) << "padding stays";
}

TEST(FbConvert, RefusesSurfacesThatCannotHoldTheirGeometry) {
  const picture p{1, 1, {0xFFFFFF}};
  // Four 32-bit pixels need 16 bytes a line, so 8 are too few, and five such lines need 80 bytes,
  // more than these 64.
  std::vector<uint8_t> memory(64);
  struct {
    const char* name;
    viewer::surface s;
  } cases[] = {
      {"8-bit", {4, 4, 4, {8, {0, 8}, {0, 8}, {0, 8}}, memory}},
      {"short lines", {4, 4, 8, xrgb8888, memory}},
      {"too little memory", {4, 5, 16, xrgb8888, memory}},
  };
  for (auto& c : cases) EXPECT_FALSE(viewer::show_centred(p, c.s)) << c.name;
}

}  // namespace
