// The pixel core that the relay and the viewer's framebuffer output share:
// device formats and the packing of a colour into them, where a picture
// lies on a device of another size, and a picture reduced to fit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/pixel/format.h"
#include "platform/pixel/placement.h"
#include "platform/pixel/reduce.h"

namespace {

using rt::pixel::format;
using rt::pixel::placement;

constexpr format xrgb8888{32, {16, 8}, {8, 8}, {0, 8}};
constexpr format rgb565{16, {11, 5}, {5, 6}, {0, 5}};
constexpr format bgr888{24, {0, 8}, {8, 8}, {16, 8}};
constexpr format xrgb2101010{32, {20, 10}, {10, 10}, {0, 10}};
constexpr format rgb16{32, {0, 16}, {16, 16}, {0, 0}};  // no blue: refused

TEST(PixelFormat, PacksColoursWhereTheDeviceKeepsThem) {
  const struct {
    uint32_t rgb;
    format f;
    uint32_t pixel;
  } cases[] = {
      {0x123456, xrgb8888, 0x123456},
      {0x123456, bgr888, 0x563412},
      {0xFF8040, rgb565, 0xFC08},  // the top 5, 6 and 5 bits
      {0xFFFFFF, rgb565, 0xFFFF},
      {0x847C08, rgb565, 0x83E1},
      // Ten bits: the eight repeat downwards, so that white fills them.
      {0xFFFFFF, xrgb2101010, 0x3FFFFFFF},
      {0x804000, xrgb2101010, 0x202u << 20 | 0x101u << 10},
      {0x000001, xrgb2101010, 0x004},
      {0xFF0000, {32, {0, 16}, {16, 8}, {24, 8}}, 0xFFFF},  // sixteen bits of red
  };
  for (const auto& c : cases)
    EXPECT_EQ(rt::pixel::pack(c.f, c.rgb), c.pixel) << std::hex << c.rgb << " " << c.pixel;
}

TEST(PixelFormat, UsableDevicesHoldEveryChannelInTwoToFourBytes) {
  const struct {
    const char* name;
    format f;
    bool usable;
  } cases[] = {
      {"XRGB8888", xrgb8888, true},
      {"RGB565", rgb565, true},
      {"BGR888", bgr888, true},
      {"XRGB2101010", xrgb2101010, true},
      {"pseudocolour", {8, {0, 8}, {0, 8}, {0, 8}}, false},
      {"no green", {32, {16, 8}, {8, 0}, {0, 8}}, false},
      {"red beyond the pixel", {16, {11, 8}, {5, 6}, {0, 5}}, false},
      {"no blue", rgb16, false},
      {"a 17-bit channel", {32, {0, 17}, {17, 8}, {25, 7}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::pixel::usable(c.f), c.usable) << c.name;
  fb_var_screeninfo var{};
  var.bits_per_pixel = 16;
  var.red = {11, 5, 0};
  var.green = {5, 6, 0};
  var.blue = {0, 5, 0};
  const format read = rt::pixel::format_of(var);
  EXPECT_EQ(std::memcmp(&read, &rgb565, sizeof rgb565), 0);
}

TEST(PixelPlacement, CentresEnlargesByWholeFactorsAndReducesWhatIsTooLarge) {
  const struct {
    uint32_t w, h, dw, dh;
    placement want;  // x, y, width, height, scale
  } rows[] = {
      {800, 600, 1280, 800, {240, 100, 800, 600, 1}},   // the demo on a KMS console
      {800, 600, 1920, 1080, {560, 240, 800, 600, 1}},  // no whole factor of 2 fits
      {320, 200, 1280, 800, {0, 0, 1280, 800, 4}},      // four times both ways
      {320, 200, 1920, 1080, {160, 40, 1600, 1000, 5}},
      {300, 200, 1280, 800, {40, 0, 1200, 800, 4}},  // the smaller factor wins
      {1280, 800, 1280, 800, {0, 0, 1280, 800, 1}},  // the device's own mode
      // Larger than the device: reduced, keeping the shape, never cut.
      {1280, 1024, 1280, 800, {140, 0, 1000, 800, 0}},
      {1920, 1080, 1280, 720, {0, 0, 1280, 720, 0}},
      {800, 600, 800, 480, {80, 0, 640, 480, 0}},  // the demo on a 7-inch panel
      {4000, 1, 100, 100, {0, 49, 100, 1, 0}},     // never below one pixel
      {0, 0, 800, 600, {0, 0, 0, 0, 1}},
  };
  for (const auto& r : rows) {
    const placement p = rt::pixel::place(r.w, r.h, r.dw, r.dh);
    EXPECT_EQ(std::memcmp(&p, &r.want, sizeof p), 0)
        << r.w << "x" << r.h << " on " << r.dw << "x" << r.dh << ": " << p.x << "," << p.y << " "
        << p.width << "x" << p.height << " scale " << p.scale;
  }
}

// Every picture pixel is covered by exactly one device pixel when reduced,
// and covering() finds, for any run of picture pixels, exactly the device
// pixels whose covered spans meet it.
TEST(PixelPlacement, CoveringIsTheInverseOfCovered) {
  for (const auto& [in, out] : {std::pair{9u, 7u}, {40u, 13u}, {1024u, 800u}, {5u, 5u}, {7u, 1u}}) {
    std::vector<uint32_t> owner(in, UINT32_MAX);
    for (uint32_t i = 0; i < out; ++i) {
      const rt::pixel::span s = rt::pixel::covered(i, in, out);
      ASSERT_LT(s.first, s.end);
      for (uint32_t p = s.first; p < s.end; ++p) {
        ASSERT_EQ(owner[p], UINT32_MAX) << in << "->" << out << " pixel " << p;
        owner[p] = i;
      }
    }
    for (uint32_t p = 0; p < in; ++p) ASSERT_NE(owner[p], UINT32_MAX) << in << "->" << out;
    for (uint32_t first = 0; first < in; first += 3)
      for (uint32_t end = first + 1; end <= in; end += 2) {
        const rt::pixel::span d = rt::pixel::covering({first, end}, in, out);
        EXPECT_EQ(d.first, owner[first]) << in << "->" << out << " [" << first << "," << end << ")";
        EXPECT_EQ(d.end, owner[end - 1] + 1) << in << "->" << out << " [" << first << "," << end;
      }
  }
}

// An 8-bit picture of 6 x 3 reduced onto 3 x 1: each device pixel the mean
// of two columns of three rows; a one-pixel line stays, dimmed.
TEST(PixelReduce, EachDevicePixelIsTheMeanOfThePixelsItCovers) {
  vscreen::colour_map cmap{};
  cmap.red[1] = cmap.green[1] = cmap.blue[1] = 0xF000;  // grey F0
  cmap.red[2] = 0xFF00;                                 // red
  const uint8_t pixels[3][6] = {{1, 1, 0, 0, 2, 0},     //
                                {1, 1, 0, 1, 2, 0},
                                {1, 1, 0, 0, 2, 0}};
  const vscreen::picture picture{6, 3, 8, 6, &pixels[0][0], &cmap};
  std::vector<uint8_t> device(4 * 5, 0xEE);
  const placement at = rt::pixel::place(6, 3, 5, 1);
  ASSERT_EQ(at.scale, 0u);
  ASSERT_EQ(at.width, 2u);  // 6 x 3 keeps its shape: 2 x 1, at x = 1
  const placement three{1, 0, 3, 1, 0};
  rt::pixel::reduce(picture, {device.data(), 20, xrgb8888, three}, {0, 1}, {0, 3});
  uint32_t got[5];
  std::memcpy(got, device.data(), sizeof got);
  EXPECT_EQ(got[0], 0xEEEEEEEEu) << "left of the picture";
  EXPECT_EQ(got[1], 0xF0F0F0u);
  EXPECT_EQ(got[2], 0x282828u) << "one grey pixel in six";
  EXPECT_EQ(got[3], 0x800000u) << "half red";
  EXPECT_EQ(got[4], 0xEEEEEEEEu) << "right of the picture";
  // Only the columns asked for are written.
  std::memset(device.data(), 0xEE, device.size());
  rt::pixel::reduce(picture, {device.data(), 20, xrgb8888, three}, {0, 1}, {1, 2});
  std::memcpy(got, device.data(), sizeof got);
  EXPECT_EQ(got[1], 0xEEEEEEEEu);
  EXPECT_EQ(got[2], 0x282828u);
  EXPECT_EQ(got[3], 0xEEEEEEEEu);
}

}  // namespace
