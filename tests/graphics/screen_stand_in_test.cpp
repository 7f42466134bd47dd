// graphics_screen_demo on devices that take its 8-bit mode, or the return
// to the start-up mode, in another layout than the run-time draws: red at
// bit 0, padded rows, 16 bits when asked for 8. The device must show the
// picture the program draws on a plain virtual screen, and at the end hold
// again exactly the pixels and mode it had before the program.
#include <chrono>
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
