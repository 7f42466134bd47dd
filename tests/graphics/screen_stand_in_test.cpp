// graphics_screen_demo on devices that take its 8-bit mode, or the return
// to the start-up mode, in another layout than the run-time draws: red at
// bit 0, padded rows, 16 bits when asked for 8. The device must show the
// picture the program draws on a plain virtual screen, and at the end hold
// again exactly the pixels and mode it had before the program.
#include <linux/fb.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "harness/pty_app.h"
#include "harness/stand_in_screen.h"
#include "screen_fixture.h"

namespace {

using rt_test::pty_app;
using rt_test::stand_in;
using namespace std::chrono_literals;

constexpr uint32_t width = 800, height = 600;

// The picture graphics_screen_demo draws on a plain virtual screen, as
// 0xRRGGBB row after row.
const std::vector<uint32_t>& plain_picture() {
  static std::vector<uint32_t> rgb = [] {
    char dir[] = "/tmp/rt-plain-XXXXXX";
    std::vector<uint32_t> colours;
    if (!mkdtemp(dir)) return colours;
    const std::string path = std::string(dir) + "/plain.vscreen";
    pty_app app(rt_test::app_path("graphics_screen_demo"), {}, {"FRAMEBUFFER=" + path});
    if (app.wait_for("drawn")) {
      vscreen::reader r(path.c_str());
      const vscreen::picture p = r.visible();
      if (p.width == width && p.height == height)
        for (uint32_t y = 0; y < height; ++y)
          for (uint32_t x = 0; x < width; ++x) colours.push_back(vscreen::rgb_at(p, x, y));
    }
    app.send("x");
    app.wait_exit();
    std::remove(path.c_str());
    rmdir(dir);
    return colours;
  }();
  return rgb;
}

// What the device shows wrongly: pixels of the picture not as on the plain
// screen (in the device's precision), and lit pixels around it.
std::string differences(const std::string& path) {
  vscreen::reader r(path.c_str());
  if (!r.is_open()) return "no screen";
  const vscreen::picture device = r.visible();
  const vscreen::picture shown = rt_test::centred(device, width, height);
  if (!shown.rows) return "the device is smaller than the picture";
  size_t wrong = 0;
  std::string first;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t want =
          rt_test::shown_as(plain_picture()[size_t{y} * width + x], device.bits_per_pixel);
      const uint32_t got = vscreen::rgb_at(shown, x, y);
      if (got == want) continue;
      if (wrong++ == 0) {
        char line[80];
        std::snprintf(line, sizeof line, "first at (%u, %u): %06x, not %06x; ", x, y, got, want);
        first = line;
      }
    }
  const size_t lit = rt_test::lit_around(device, width, height);
  if (wrong == 0 && lit == 0) return "";
  return first + std::to_string(wrong) + " pixels wrong, " + std::to_string(lit) + " lit around";
}

class ScreenStandIn : public rt_test::ScreenTest, public ::testing::WithParamInterface<stand_in> {};

TEST_P(ScreenStandIn, DeviceShowsThePlainPictureAndGetsItsPixelsBack) {
  ASSERT_EQ(plain_picture().size(), size_t{width} * height) << "no picture on a plain screen";
  const stand_in& s = GetParam();
  const std::vector<uint8_t> before = rt_test::make_stand_in(path_, s);
  ASSERT_FALSE(before.empty());
  const vscreen::geometry startup = device().live;

  pty_app app(rt_test::app_path("graphics_screen_demo"), {},
              rt_test::stand_in_environment(path_, s));
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  std::string wrong = "not read";
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       !wrong.empty() && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(20ms)) {
    wrong = differences(path_);
  }
  EXPECT_EQ(wrong, "");

  app.send("x");
  const rt_test::ending end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(app.output().find("Error"), std::string::npos) << app.output();
  EXPECT_EQ(app.output().find("Failed"), std::string::npos) << app.output();
  const vscreen::header after = device();
  EXPECT_EQ(std::memcmp(&after.live, &startup, sizeof startup), 0) << "not the start-up mode";
  EXPECT_TRUE(rt_test::live_pixels(path_) == before) << "not the pixels from before";
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenStandIn, ::testing::ValuesIn(rt_test::stand_ins()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A device that takes graphics_screen_demo's 8-bit mode in a layout of its
// own: the run-time undoes the mode (the relay shows it instead) and puts
// back the page the device showed. Panned down to its second page at
// start, the device gets that page back, and keeps it to the end; coming
// back from the undo in a smaller page (16 bits where it started in 32), it
// gets nothing written into it: what it showed no longer fits.
class InexactUndo : public rt_test::ScreenTest {
 protected:
  // Makes the device: 1280 x 800 x 32 with pages pages, page shown on
  // display, its pixels a pattern; returns the page shown.
  std::vector<uint8_t> make_device(const std::vector<const char*>& settings, uint32_t pages,
                                   uint32_t shown) {
    std::vector<std::string> names;
    for (const std::string s : settings) {
      names.push_back(s.substr(0, s.find('=')));
      setenv(names.back().c_str(), s.substr(s.find('=') + 1).c_str(), 1);
    }
    setenv("RT_VSCREEN_MODE", "1280x800x32", 1);
    const int fd = rt::vscreen_device::open(path_.c_str());
    for (const std::string& name : names) unsetenv(name.c_str());
    if (fd < 0) return {};
    fb_var_screeninfo var{};
    rt::vscreen_device::ioctl(fd, FBIOGET_VSCREENINFO, &var);
    if (pages > 1) {  // a mode set, which puts the start-up mode in the device's depth
      var.yres_virtual = 800 * pages;
      rt::vscreen_device::ioctl(fd, FBIOPUT_VSCREENINFO, &var);
      var.yoffset = 800 * shown;
      rt::vscreen_device::ioctl(fd, FBIOPAN_DISPLAY, &var);
    }
    const size_t page = size_t{1280} * 800 * 4, bytes = page * pages;
    void* m = rt::vscreen_device::map(fd, bytes, nullptr);
    std::vector<uint8_t> pixels;
    if (m != MAP_FAILED) {
      auto* px = static_cast<uint8_t*>(m);
      for (size_t i = 0; i < bytes; ++i) px[i] = static_cast<uint8_t>((i * 2654435761u) >> 13 | 1);
      pixels.assign(px + page * shown, px + page * (shown + 1));
      munmap(px - vscreen::header_bytes, vscreen::header_bytes + bytes);
    }
    rt::vscreen_device::close(fd);
    return pixels;
  }

  // The device's page page in its layout now. (The shutdown gives back
  // the second page of every mode, the device's own included: the device
  // then shows page 0, and page 1 holds what it held.)
  std::vector<uint8_t> page_at(uint32_t page) {
    vscreen::reader r(path_.c_str());
    if (!r.is_open()) return {};
    const vscreen::geometry g = r.head().live;
    std::vector<uint8_t> pixels(size_t{g.line_length} * g.yres);
    if (!r.read(vscreen::header_bytes + uint64_t{page} * pixels.size(), pixels.data(),
                pixels.size()))
      return {};
    return pixels;
  }
};

TEST_F(InexactUndo, DeviceGetsBackThePageItShowedOrNothingWhenItComesBackSmaller) {
  const struct {
    const char* what;
    std::vector<const char*> settings;
    uint32_t pages, shown;
    bool same_page;  // the device comes back in the layout it had
  } cases[] = {
      {"panned down, 32 bits", {"RT_VSCREEN_DEPTH=32"}, 2, 1, true},
      {"back in 16 bits", {"RT_VSCREEN_DEPTH=16"}, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path_.c_str());
    const std::vector<uint8_t> before = make_device(c.settings, c.pages, c.shown);
    ASSERT_FALSE(before.empty());
    std::vector<std::string> env = {"FRAMEBUFFER=" + path_, "RT_VSCREEN_MODE=1280x800x32",
                                    "LSAN_OPTIONS=detect_leaks=0"};
    env.insert(env.end(), c.settings.begin(), c.settings.end());
    pty_app app(rt_test::app_path("graphics_screen_demo"), {}, env);
    ASSERT_TRUE(app.wait_for("drawn")) << app.output();
    app.send("x");
    const rt_test::ending end = app.wait_exit();
    ASSERT_TRUE(end.exited) << "signal " << end.signal;
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(app.output().find("Error"), std::string::npos) << app.output();
    const std::vector<uint8_t> after = page_at(c.shown);
    ASSERT_FALSE(after.empty());
    if (c.same_page) {
      EXPECT_TRUE(after == before) << "not the page the device showed";
    } else {
      ASSERT_LT(after.size(), before.size());
      EXPECT_FALSE(std::equal(after.begin(), after.end(), before.begin()))
          << "the page from before was written into the smaller one";
    }
  }
}

}  // namespace
