// Mode sets: by number from the mode table, or by geometry. Each mode set
// asks the mode route for the geometry with two pages, maps both pages
// and clears page 0.
#include "graphics/modes.h"

#include <linux/fb.h>

#include <algorithm>
#include <cstring>

#include "core/core.h"
#include "devices/devices.h"
#include "graphics/graphics.h"
#include "graphics/palette.h"
#include "graphics/screen.h"
#include "platform/framebuffer.h"
#include "platform/mode_route.h"
#include "runtime.h"

namespace rt {

const video_mode svtbl[42] = {
    {0x00, 320, 200, 0},     {0x01, 320, 200, 0},     {0x02, 1280, 720, 16},
    {0x03, 1280, 720, 16},   {0x04, 320, 200, 0},     {0x05, 320, 200, 0},
    {0x06, 640, 200, 0},     {0x07, 1280, 720, 0},    {0x0D, 320, 200, 0},
    {0x0E, 640, 200, 0},     {0x0F, 640, 350, 0},     {0x10, 640, 350, 0},
    {0x11, 640, 480, 0},     {0x12, 640, 480, 0},     {0x13, 320, 200, 8},
    {0x6A, 800, 600, 0},     {0x100, 640, 400, 8},    {0x101, 640, 480, 8},
    {0x102, 800, 600, 0},    {0x103, 800, 600, 8},    {0x104, 1024, 768, 0},
    {0x105, 1024, 768, 8},   {0x106, 1280, 1024, 0},  {0x107, 1280, 1024, 8},
    {0x10D, 320, 200, 16},   {0x10E, 320, 200, 16},   {0x10F, 320, 200, 24},
    {0x110, 640, 480, 16},   {0x111, 640, 480, 16},   {0x112, 640, 480, 24},
    {0x113, 800, 600, 16},   {0x114, 800, 600, 16},   {0x115, 800, 600, 24},
    {0x116, 1024, 768, 16},  {0x117, 1024, 768, 16},  {0x118, 1024, 768, 24},
    {0x119, 1280, 1024, 16}, {0x11A, 1280, 1024, 16}, {0x11B, 1280, 1024, 24},
    {0x224, 848, 480, 16},   {0x225, 848, 480, 24},   {-1, 640, 480, 8},
};

namespace {

void message(const char* text) {
  rt::text(text);
  rt::text("\n");
}

int32_t depth_code(int32_t depth) {
  const int32_t code = depth & 0x38;
  return code > 32 ? 32 : code;
}

uint32_t device_bits(int32_t code) { return code <= 8 ? 8 : code == 16 ? 16 : 32; }

int32_t font_height(int32_t height) { return height <= 200 ? 8 : height <= 352 ? 14 : 16; }

const video_mode& find_mode(int32_t mode) {
  const video_mode* row = svtbl;
  while (row->mode != mode && row->mode != -1) ++row;
  return *row;
}

}  // namespace

void setfbp() {
  const int fd = mode_route::start();
  dseg.fbfd = fd;
  fb_var_screeninfo var{};
  const bool known = fb::ioctl(fd, FBIOGET_VSCREENINFO, &var) == 0;
  fb_fix_screeninfo fix{};
  if (fb::ioctl(fd, FBIOGET_FSCREENINFO, &fix) == 0) {
    std::memcpy(finfo, &fix, std::min(sizeof finfo, sizeof fix));
    dseg.bytesPerLine = static_cast<int32_t>(fix.line_length);
  }
  // Without a device the initial geometry stands and nothing is mapped.
  if (known) {
    std::memcpy(vinfo, &var, sizeof vinfo);
    dseg.scrwidth = dseg.scrwidth0 = static_cast<int32_t>(var.xres);
    dseg.scrheight = dseg.scrheight0 = dseg.scrheight2 = static_cast<int32_t>(var.yres);
    dseg.scrdepth = dseg.scrdepth0 = static_cast<int32_t>(var.bits_per_pixel);
  }
  const uint64_t bytes =
      known ? static_cast<uint64_t>(var.xres) * var.yres * (var.bits_per_pixel / 8) : 0;
  map_screen(fd, bytes);
  if (dseg.bytesPerLine == 0) dseg.bytesPerLine = 2 * dseg.scrwidth;
}

void nopage2() {
  fb_var_screeninfo found{};
  if (mode_route::finish(found)) std::memcpy(vinfo2, &found, sizeof vinfo2);
}

}  // namespace rt

static_assert(sizeof(fb_var_screeninfo) == sizeof(rt::vinfo));

extern "C" {

void intr69(int32_t attribute) { dseg.attrib = static_cast<uint32_t>(attribute); }

void intr84(int32_t width, int32_t height, int32_t depth) {
  using namespace rt;
  const int32_t code = depth_code(depth);
  dseg.scrdepth = code;
  dseg.scrheight = height;
  dseg.scrheight2 = static_cast<int32_t>(2u * static_cast<uint32_t>(height));
  dseg.scrwidth = width;
  dseg.fontheight = dseg.fontheight6 = font_height(height);
  openo6();
  intr88(0);
  dseg.mouseptron = 0;

  // Where the mode is drawn (the device, or the in-memory screen that the
  // relay shows on it) is the mode route's to decide.
  const mode_route::answer route = mode_route::set(
      static_cast<uint32_t>(width), static_cast<uint32_t>(height), device_bits(code));
  const bool accepted = route.where != mode_route::drawn_on::nowhere;
  if (route.message) message(route.message);
  const int fd = route.fd;
  const fb_var_screeninfo& var = route.var;
  dseg.fbfd = dseg.palfbfd = fd;
  std::memcpy(vinfo, &var, sizeof vinfo);  // what the device accepted

  dseg.xres = dseg.xvres = width;
  dseg.yres = dseg.yvres = height;
  dseg.xoff = dseg.yoff = 0;
  dseg.pixbits = code;
  dseg.grays = 0;

  fb_fix_screeninfo fix{};
  std::memcpy(&fix, finfo, std::min(sizeof finfo, sizeof fix));
  const bool fixed = fb::ioctl(fd, FBIOGET_FSCREENINFO, &fix) == 0;
  if (fixed) {
    std::memcpy(finfo, &fix, std::min(sizeof finfo, sizeof fix));
  } else {
    message("Error reading fixed information.");
  }
  // A device that accepted a mode without room for both pages still gets
  // drawn on: what it offers is mapped, the rest of the drawable area is
  // not shown.
  // A refused mode is not drawn into the device's memory, whose pixels are
  // of another format.
  const uint64_t bytes =
      accepted ? static_cast<uint64_t>(var.xres) * var.yres * 2 * bytes_per_pixel(code) : 0;
  if (!map_screen(fd, bytes, accepted && fixed ? fix.smem_len : 0)) message("Failed to mmap.");
  dseg.bytesPerLine = static_cast<int32_t>(fix.line_length);

  intr40();
  intr85();
  if (code <= 8) {
    load_default_palette(fd);
    dseg.attrib = 7;
  }
}

void intr45(int32_t mode) {
  const rt::video_mode& row = rt::find_mode(mode);
  intr69(7);
  rt::conout(12);
  if (row.mode == 3) {
    intr84(dseg.scrwidth0, dseg.scrheight0, dseg.scrdepth0);
  } else {
    intr84(row.width, row.height, row.depth);
  }
  if (static_cast<uint32_t>(mode) < 4) intr88(-1);
}

}  // extern "C"
