// The virtual screen as a stand-in for devices of other layouts: what it
// reports after a mode set, how its readers (so the viewer and the PNG
// tool) decode its pixels, and mode sets of the run-time on it in-process.
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <sys/mman.h>

#include <cerrno>
#include <string>

#include "harness/stand_in_screen.h"
#include "platform/device_match.h"
#include "platform/framebuffer.h"
#include "screen_fixture.h"

namespace {

using rt_test::stand_in;

// Sets the stand-in's settings for the test's own opens of the screen.
class StandInSettings {
 public:
  explicit StandInSettings(const std::vector<const char*>& settings) {
    for (const char* setting : settings) {
      const std::string text = setting;
      names_.push_back(text.substr(0, text.find('=')));
      setenv(names_.back().c_str(), text.substr(text.find('=') + 1).c_str(), 1);
    }
  }
  ~StandInSettings() {
    for (const std::string& name : names_) unsetenv(name.c_str());
  }

 private:
  std::vector<std::string> names_;
};

class VscreenStandIn : public rt_test::ScreenTest {};

// The device's pixel with every bit of one channel set.
uint32_t full(const fb_bitfield& channel) { return ((1u << channel.length) - 1) << channel.offset; }

TEST_F(VscreenStandIn, ReportsItsLayoutAndItsReadersDecodeIt) {
  const struct {
    const char* what;
    std::vector<const char*> settings;
    uint32_t asked, bits, red_offset, blue_offset, line_length;
    bool exact;  // as the run-time draws the bits asked
  } cases[] = {
      {"plain", {}, 32, 32, 16, 0, 3200, true},
      {"plain 16 bits", {}, 16, 16, 11, 0, 1600, true},
      {"BGR", {"RT_VSCREEN_ORDER=bgr"}, 32, 32, 0, 16, 3200, false},
      {"BGR 24 bits", {"RT_VSCREEN_ORDER=bgr"}, 24, 24, 0, 16, 2400, false},
      {"BGR565", {"RT_VSCREEN_ORDER=bgr"}, 16, 16, 0, 11, 1600, false},
      {"padded", {"RT_VSCREEN_PAD=64"}, 16, 16, 11, 0, 1664, false},
      {"another depth", {"RT_VSCREEN_DEPTH=16"}, 8, 16, 11, 0, 1600, false},
      {"an unknown order", {"RT_VSCREEN_ORDER=grb"}, 32, 32, 16, 0, 3200, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path_.c_str());
    const StandInSettings settings(c.settings);
    const int fd = rt::fb::open(path_.c_str());
    ASSERT_GE(fd, 0);
    fb_var_screeninfo var{};
    var.xres = var.xres_virtual = 800;
    var.yres = 600;
    var.yres_virtual = 1200;
    var.bits_per_pixel = c.asked;
    ASSERT_EQ(rt::fb::ioctl(fd, FBIOPUT_VSCREENINFO, &var), 0);
    fb_fix_screeninfo fix{};
    ASSERT_EQ(rt::fb::ioctl(fd, FBIOGET_VSCREENINFO, &var), 0);
    ASSERT_EQ(rt::fb::ioctl(fd, FBIOGET_FSCREENINFO, &fix), 0);
    EXPECT_EQ(var.bits_per_pixel, c.bits);
    EXPECT_EQ(var.red.offset, c.red_offset);
    EXPECT_EQ(var.blue.offset, c.blue_offset);
    EXPECT_EQ(var.green.offset, c.bits == 16 ? 5u : 8u);
    EXPECT_EQ(fix.line_length, c.line_length);
    EXPECT_EQ(fix.smem_len, c.line_length * 1200);
    EXPECT_EQ(rt::draws_exactly(var, fix, {800, 600, c.asked, 1200}), c.exact);

    // Red at (0, 0), blue at (1, 0) and on the last row of page 1, each
    // where the device says it lies.
    void* m = rt::fb::map(fd, fix.smem_len, nullptr);
    ASSERT_NE(m, MAP_FAILED);
    uint8_t* px = static_cast<uint8_t*>(m);
    const uint32_t bytes = c.bits / 8, red = full(var.red), blue = full(var.blue);
    std::memcpy(px, &red, bytes);
    std::memcpy(px + bytes, &blue, bytes);
    std::memcpy(px + size_t{1199} * fix.line_length + 799 * bytes, &blue, bytes);
    munmap(m, fix.smem_len);
    {
      vscreen::reader r(path_.c_str());
      ASSERT_TRUE(r.is_open());
      const vscreen::picture shown = r.visible();
      EXPECT_EQ(vscreen::rgb_at(shown, 0, 0), 0xFF0000u);
      EXPECT_EQ(vscreen::rgb_at(shown, 1, 0), 0x0000FFu);
      EXPECT_EQ(vscreen::rgb_at(shown, 2, 0), 0u);
      var.yoffset = 600;
      ASSERT_EQ(rt::fb::ioctl(fd, FBIOPAN_DISPLAY, &var), 0);
      EXPECT_EQ(vscreen::rgb_at(r.visible(), 799, 599), 0x0000FFu);
      var.yoffset = 0;
      ASSERT_EQ(rt::fb::ioctl(fd, FBIOPAN_DISPLAY, &var), 0);
    }
    // The kept copy keeps the order it was drawn in.
    var.xres = var.xres_virtual = 640;
    var.yres = var.yres_virtual = 480;
    ASSERT_EQ(rt::fb::ioctl(fd, FBIOPUT_VSCREENINFO, &var), 0);
    vscreen::reader r(path_.c_str());
    EXPECT_EQ(vscreen::rgb_at(r.kept(), 0, 0), 0xFF0000u);
    EXPECT_EQ(vscreen::rgb_at(r.kept(), 1, 0), 0x0000FFu);
    rt::fb::close(fd);
  }
}

// The settings that make a new screen's device: its start-up mode in the
// channel order asked for, and a vertical-blank wait or none.
TEST_F(VscreenStandIn, NewScreenFollowsItsSettings) {
  const struct {
    const char* what;
    std::vector<const char*> settings;
    uint32_t red_offset, blue_offset;
    int vsync_error;  // 0 when the wait succeeds
  } cases[] = {
      {"plain", {}, 16, 0, 0},
      {"BGR", {"RT_VSCREEN_ORDER=bgr"}, 0, 16, 0},
      {"no vertical blank", {"RT_VSCREEN_VSYNC=0"}, 16, 0, ENOTTY},
      {"a vertical blank", {"RT_VSCREEN_VSYNC=1"}, 16, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path_.c_str());
    const StandInSettings settings(c.settings);
    setenv("RT_VSCREEN_MODE", "640x480x32", 1);
    const int fd = rt::fb::open(path_.c_str());
    ASSERT_GE(fd, 0);
    fb_var_screeninfo var{};
    ASSERT_EQ(rt::fb::ioctl(fd, FBIOGET_VSCREENINFO, &var), 0);
    EXPECT_EQ(var.bits_per_pixel, 32u);
    EXPECT_EQ(var.red.offset, c.red_offset);
    EXPECT_EQ(var.blue.offset, c.blue_offset);
    // What the device holds as red, its readers show as red.
    void* m = rt::fb::map(fd, size_t{640} * 480 * 4, nullptr);
    ASSERT_NE(m, MAP_FAILED);
    *static_cast<uint32_t*>(m) = full(var.red);
    munmap(static_cast<uint8_t*>(m) - rt::fb::lead(fd), rt::fb::lead(fd) + size_t{640} * 480 * 4);
    vscreen::reader r(path_.c_str());
    EXPECT_EQ(vscreen::rgb_at(r.visible(), 0, 0), 0xFF0000u);

    uint32_t display = 0;
    errno = 0;
    const int waited = rt::fb::ioctl(fd, FBIO_WAITFORVSYNC, &display);
    EXPECT_EQ(waited, c.vsync_error ? -1 : 0);
    EXPECT_EQ(errno, c.vsync_error);
    rt::fb::close(fd);
  }
}

// The readers (the viewer, vscreen-png) show the part of the drawing
// memory that the pan offset names, across and down.
TEST_F(VscreenStandIn, ReadersShowThePageThePanOffsetNames) {
  const struct { uint32_t xoffset, yoffset; } cases[] = {{0, 0}, {320, 0}, {0, 240}, {320, 240}};
  setenv("RT_VSCREEN_MODE", "640x480x32", 1);
  const int fd = rt::fb::open(path_.c_str());
  ASSERT_GE(fd, 0);
  fb_var_screeninfo var{};
  ASSERT_EQ(rt::fb::ioctl(fd, FBIOGET_VSCREENINFO, &var), 0);
  var.xres = 320;
  var.yres = 240;
  var.xres_virtual = 640;
  var.yres_virtual = 480;
  ASSERT_EQ(rt::fb::ioctl(fd, FBIOPUT_VSCREENINFO, &var), 0);
  const size_t bytes = size_t{640} * 480 * 4;
  void* m = rt::fb::map(fd, bytes, nullptr);
  ASSERT_NE(m, MAP_FAILED);
  // Every pixel's colour says where it lies: x in the low 12 bits, y above.
  auto* px = static_cast<uint32_t*>(m);
  for (uint32_t y = 0; y < 480; ++y)
    for (uint32_t x = 0; x < 640; ++x) px[y * 640 + x] = y << 12 | x;
  munmap(static_cast<uint8_t*>(m) - rt::fb::lead(fd), rt::fb::lead(fd) + bytes);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.xoffset) + ", " + std::to_string(c.yoffset));
    var.xoffset = c.xoffset;
    var.yoffset = c.yoffset;
    ASSERT_EQ(rt::fb::ioctl(fd, FBIOPAN_DISPLAY, &var), 0);
    vscreen::reader r(path_.c_str());
    const vscreen::picture shown = r.visible();
    ASSERT_EQ(shown.width, 320u);
    EXPECT_EQ(vscreen::rgb_at(shown, 0, 0), c.yoffset << 12 | c.xoffset);
    EXPECT_EQ(vscreen::rgb_at(shown, 319, 239), (c.yoffset + 239) << 12 | (c.xoffset + 319));
  }
  rt::fb::close(fd);
}

// A device the relay cannot draw on (8-bit pixels) keeps the mode it
// took, padded rows and all, as does every device with the fallback off.
TEST_F(VscreenStandIn, ModeTheRelayCannotShowStaysOnTheDevice) {
  const struct {
    const char* what;
    const char* startup;
    std::vector<const char*> settings;
    uint32_t bits, line_length;
  } cases[] = {
      {"8 bits with padded rows", "1280x800x8", {"RT_VSCREEN_PAD=64"}, 8, 864},
      {"16 bits for 8, the fallback off",
       "1280x800x16",
       {"RT_VSCREEN_DEPTH=16", "RT_FB_FALLBACK=0"},
       16,
       1600},
      {"BGR, the fallback off",
       "1280x800x32",
       {"RT_VSCREEN_ORDER=bgr", "RT_VSCREEN_DEPTH=32", "RT_FB_FALLBACK=0"},
       32,
       3200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path_.c_str());
    const StandInSettings settings(c.settings);
    start(c.startup);
    const std::string out = rt_test::stdout_of([] { intr45(0x103); });
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    EXPECT_EQ(out.find("Failed"), std::string::npos) << out;
    const vscreen::header h = device();
    EXPECT_EQ(h.live.xres, 800u);
    EXPECT_EQ(h.live.yres_virtual, 1200u);
    EXPECT_EQ(h.live.bits_per_pixel, c.bits);
    EXPECT_EQ(h.live.line_length, c.line_length);
    EXPECT_NE(dseg.framebuf, nullptr);
    EXPECT_EQ(dseg.bytesPerLine, static_cast<int32_t>(c.line_length));
  }
}

}  // namespace
