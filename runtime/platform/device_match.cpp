#include "platform/device_match.h"

namespace rt {
namespace {

struct colour_layout {
  uint32_t bits_per_pixel, visual;
  fb_bitfield red, green, blue;  // unused for a colour map
};

// The run-time's pixels at each depth. 8-bit pixels are indices into the
// colour map the mode set loads, whatever channel widths its DAC has.
constexpr colour_layout layouts[] = {
    {8, FB_VISUAL_PSEUDOCOLOR, {}, {}, {}},
    {16, FB_VISUAL_TRUECOLOR, {11, 5, 0}, {5, 6, 0}, {0, 5, 0}},
    {32, FB_VISUAL_TRUECOLOR, {16, 8, 0}, {8, 8, 0}, {0, 8, 0}},
};

bool same(const fb_bitfield& a, const fb_bitfield& b) {
  return a.offset == b.offset && a.length == b.length && a.msb_right == b.msb_right;
}

bool colours_match(const fb_var_screeninfo& var, const fb_fix_screeninfo& fix,
                   const colour_layout& want) {
  if (var.bits_per_pixel != want.bits_per_pixel || fix.visual != want.visual) return false;
  return want.visual == FB_VISUAL_PSEUDOCOLOR ||
         (same(var.red, want.red) && same(var.green, want.green) && same(var.blue, want.blue));
}

}  // namespace

bool draws_exactly(const fb_var_screeninfo& var, const fb_fix_screeninfo& fix,
                   const drawn_layout& drawn) {
  const uint64_t packed_row = uint64_t{drawn.width} * (drawn.bits_per_pixel / 8);
  const bool geometry = var.xres == drawn.width && var.yres == drawn.height &&
                        var.yres_virtual >= drawn.rows && fix.line_length == packed_row &&
                        fix.type == FB_TYPE_PACKED_PIXELS && var.grayscale == 0 && var.nonstd == 0;
  if (!geometry) return false;
  for (const colour_layout& want : layouts)
    if (want.bits_per_pixel == drawn.bits_per_pixel) return colours_match(var, fix, want);
  return false;
}

}  // namespace rt
