// Which device reports after a mode set let the run-time draw into the
// device itself, and which send the mode to the relay.
#include "platform/device_match.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each triple is the offset of the channel's lowest bit, its length in bits and msb_right. Red of
// r565 thus takes bits 11 to 15 of a 16-bit pixel, and msb_right stays 0 except in the case that
// sets it.
constexpr fb_bitfield r565{11, 5, 0}, g565{5, 6, 0}, b565{0, 5, 0};
constexpr fb_bitfield r8{16, 8, 0}, g8{8, 8, 0}, b8{0, 8, 0};

// The device's report of exactly the layout drawn: both pages, packed rows.
struct report {
  // Zeroed, so that grayscale, nonstd and transp stay 0 unless a case sets them.
  fb_var_screeninfo var{};
  fb_fix_screeninfo fix{};
};
// Builds the baseline that the cases below alter. Any depth other than 8 or 16 gets the 8-bit
// channels of r8, g8 and b8, which suits the 32-bit cases.
report exact(uint32_t width, uint32_t height, uint32_t bits) {
  report r;
  r.var.xres = r.var.xres_virtual = width;
  r.var.yres = height;
  r.var.yres_virtual = 2 * height;
  r.var.bits_per_pixel = bits;
  r.fix.type = FB_TYPE_PACKED_PIXELS;
  // Bytes a row without padding: 800 pixels at 16 bits give 1600.
  r.fix.line_length = width * bits / 8;
  if (bits == 8) {
    r.fix.visual = FB_VISUAL_PSEUDOCOLOR;
    // The pixel is an index into the colour map, so all three channels name the same eight bits.
    r.var.red = r.var.green = r.var.blue = {0, 8, 0};
  } else {
    r.fix.visual = FB_VISUAL_TRUECOLOR;
    r.var.red = bits == 16 ? r565 : r8;
    r.var.green = bits == 16 ? g565 : g8;
    r.var.blue = bits == 16 ? b565 : b8;
  }
  return r;
}

TEST(DeviceMatch, OnlyTheLayoutDrawnGoesDirect) {
  const struct {
    const char* what;
    uint32_t bits;                        // drawn: 800 x 600 at these bits
    // Applied to a fresh exact() report; an empty body leaves the baseline as it is.
    std::function<void(report&)> device;  // how the device's report differs
    bool direct;
  } cases[] = {
      {"8 bits, colour map", 8, [](report&) {}, true},
      {"RGB565", 16, [](report&) {}, true},
      {"XRGB", 32, [](report&) {}, true},
      {"ARGB (opacity in the top byte)", 32,
       [](report& r) {
         r.var.transp = {24, 8, 0};
       },
       true},
      {"a 6-bit DAC behind the colour map", 8,
       [](report& r) {
         r.var.red = r.var.green = r.var.blue = {0, 6, 0};
       },
       true},
      {"room for three pages", 16, [](report& r) { r.var.yres_virtual = 1800; }, true},
      {"BGR in 32 bits", 32, [](report& r) { std::swap(r.var.red, r.var.blue); }, false},
      {"BGR565", 16, [](report& r) { std::swap(r.var.red, r.var.blue); }, false},
      {"RGB555", 16,
       [](report& r) {
         // Depth, row length and blue stay those of RGB565, so only the red and green bitfields
         // tell the two layouts apart.
         r.var.red = {10, 5, 0};
         r.var.green = {5, 5, 0};
       },
       false},
      {"channels with the most significant bit right", 32,
       [](report& r) { r.var.green.msb_right = 1; }, false},
      {"24 bits when 32 were asked", 32,
       [](report& r) {
         r.var.bits_per_pixel = 24;
         // 800 pixels of 3 bytes: the rows are packed for the depth reported, so this is not a
         // case of padding.
         r.fix.line_length = 2400;
       },
       false},
      {"16 bits when 8 were asked", 8,
       [](report& r) {
         r.var.bits_per_pixel = 16;
         r.fix.line_length = 1600;
         r.fix.visual = FB_VISUAL_TRUECOLOR;
       },
       false},
      {"8 bits when 16 were asked", 16,
       [](report& r) {
         r.var.bits_per_pixel = 8;
         r.fix.line_length = 800;
       },
       false},
      {"padded rows", 32, [](report& r) { r.fix.line_length = 3264; }, false},
      {"padded rows of 8 bits", 8, [](report& r) { r.fix.line_length = 832; }, false},
      {"no line length", 16, [](report& r) { r.fix.line_length = 0; }, false},
      {"one page only", 16, [](report& r) { r.var.yres_virtual = 600; }, false},
      {"another width", 16,
       [](report& r) {
         r.var.xres = r.var.xres_virtual = 1024;
         // 1024 pixels of 2 bytes, so the rows stay packed at the new width.
         r.fix.line_length = 2048;
       },
       false},
      {"another height", 16, [](report& r) { r.var.yres = 768; }, false},
      {"8 bits of fixed colours (static pseudo-colour)", 8,
       [](report& r) { r.fix.visual = FB_VISUAL_STATIC_PSEUDOCOLOR; }, false},
      {"8 bits of true colour (RGB332)", 8, [](report& r) { r.fix.visual = FB_VISUAL_TRUECOLOR; },
       false},
      {"direct colour, through a colour map", 32,
       [](report& r) { r.fix.visual = FB_VISUAL_DIRECTCOLOR; }, false},
      {"grey levels", 8, [](report& r) { r.var.grayscale = 1; }, false},
      {"a non-standard pixel format", 16, [](report& r) { r.var.nonstd = 1; }, false},
      {"planes", 8, [](report& r) { r.fix.type = FB_TYPE_PLANES; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so that one case's changes do not reach the next.
    report r = exact(800, 600, c.bits);
    c.device(r);
    // 1200 is two pages of 600 rows, the virtual height exact() reports. A device with 1800 rows
    // still matches, one with 600 does not.
    EXPECT_EQ(rt::draws_exactly(r.var, r.fix, {800, 600, c.bits, 1200}), c.direct);
  }
}

}  // namespace
