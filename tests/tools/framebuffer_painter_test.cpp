// The viewer's pictures onto framebuffers of other sizes and pixel formats,
// painted by the run-time's relay code: enlarged, reduced, in every
// channel width the relay takes.
#include "framebuffer_painter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using rt::relay::device_page;
using viewer::framebuffer_painter;
using viewer::picture;

constexpr rt::pixel::format rgb565{16, {11, 5}, {5, 6}, {0, 5}};
constexpr rt::pixel::format xrgb8888{32, {16, 8}, {8, 8}, {0, 8}};
constexpr rt::pixel::format xrgb2101010{32, {20, 10}, {10, 10}, {0, 10}};

uint32_t word(const std::vector<uint8_t>& memory, size_t at, uint32_t bytes) {
  uint32_t v = 0;
  std::memcpy(&v, memory.data() + at, bytes);
  return v;
}

// A 2 x 2 picture of four colours onto an 8 x 6 RGB565 framebuffer whose
// lines are padded: enlarged three times, centred, black around it.
TEST(FramebufferPainter, ShowsCentredInTheDeviceFormat) {
  const picture p{2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}};
  std::vector<uint8_t> memory(20 * 6, 0xAA);
  const device_page device{memory.data(), 8, 6, 20, rgb565};
  ASSERT_TRUE(viewer::paintable(device));
  framebuffer_painter painter;
  painter.show(p, device);
  const uint16_t expected[6][8] = {
      {0, 0xF800, 0xF800, 0xF800, 0x07E0, 0x07E0, 0x07E0, 0},
      {0, 0xF800, 0xF800, 0xF800, 0x07E0, 0x07E0, 0x07E0, 0},
      {0, 0xF800, 0xF800, 0xF800, 0x07E0, 0x07E0, 0x07E0, 0},
      {0, 0x001F, 0x001F, 0x001F, 0xFFFF, 0xFFFF, 0xFFFF, 0},
      {0, 0x001F, 0x001F, 0x001F, 0xFFFF, 0xFFFF, 0xFFFF, 0},
      {0, 0x001F, 0x001F, 0x001F, 0xFFFF, 0xFFFF, 0xFFFF, 0},
  };
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(word(memory, y * 20 + 2 * x, 2), expected[y][x]) << x << "," << y;
  for (int y = 0; y < 6; ++y)
    for (int b = 16; b < 20; ++b) EXPECT_EQ(memory[y * 20 + b], 0xAA) << "padding stays";
}

// The policy the relay follows too: a picture larger than the device is
// reduced to fit, each device pixel the mean of those it covers, so that
// its last row still shows; channels of 10 bits get full intensities.
TEST(FramebufferPainter, ReducesWhatIsTooLargeAndFillsWideChannels) {
  const picture p{4,
                  4,
                  {0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF,  //
                   0xFF0000, 0xFF0000, 0x0000FF, 0x0000FF,  //
                   0x000000, 0x000000, 0x00FF00, 0x000000,  //
                   0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}};
  for (const auto& [name, format, red, blue, grey, light] :
       {std::tuple{"XRGB8888", xrgb8888, 0xFF0000u, 0x0000FFu, 0x808080u, 0x80BF80u},
        std::tuple{"XRGB2101010", xrgb2101010, 0x3FF00000u, 0x3FFu, 0x20280A02u, 0x202BFA02u}}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> memory(3 * 4 * 2, 0xAA);  // 3 pixels across, of which 2 are the picture's
    const device_page device{memory.data(), 3, 2, 12, format};
    framebuffer_painter painter;
    painter.show(p, device);
    // 2 x 2 at (0, 0), one column to spare on the right, painted black.
    EXPECT_EQ(word(memory, 0, 4), red);
    EXPECT_EQ(word(memory, 4, 4), blue);
    EXPECT_EQ(word(memory, 8, 4), 0u);
    EXPECT_EQ(word(memory, 12, 4), grey);
    EXPECT_EQ(word(memory, 16, 4), light);
    EXPECT_EQ(word(memory, 20, 4), 0u);
  }
}

TEST(FramebufferPainter, RefusesDevicesItCannotPaint) {
  std::vector<uint8_t> memory(64);
  const struct {
    const char* name;
    device_page device;
  } cases[] = {
      {"8-bit", {memory.data(), 4, 4, 4, {8, {0, 8}, {0, 8}, {0, 8}}}},
      {"no green", {memory.data(), 4, 4, 16, {32, {16, 8}, {8, 0}, {0, 8}}}},
      {"short lines", {memory.data(), 4, 4, 8, xrgb8888}},
      {"no pixels", {memory.data(), 0, 4, 16, xrgb8888}},
  };
  for (const auto& c : cases) EXPECT_FALSE(viewer::paintable(c.device)) << c.name;
}

}  // namespace
