// The demo on devices that take its 8-bit mode, or the return to the
// start-up mode, in another layout than the run-time draws (red at bit 0,
// padded rows, 16 bits when asked for 8): once every sort is done the
// device shows what a plain virtual screen shows, and at the end it holds
// again exactly the pixels and mode it had before the demo.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <unordered_map>

#include "graphics/palette.h"
#include "harness/pty_app.h"
#include "harness/stand_in_screen.h"
#include "screen_reading.h"

using namespace demo_test;
using namespace std::chrono_literals;

namespace {

using rt_test::stand_in;
using clock_type = std::chrono::steady_clock;

constexpr int width = 800, height = 600;
// The bottom-left corners of the nine panels' bars, whose values differ
// from run to run.
constexpr int panel_x[] = {2, 298, 596}, panel_y[] = {209, 359, 509};

bool in_bars(int x, int y) {
  for (int px : panel_x)
    for (int py : panel_y)
      if (x >= px && x < px + 200 && y > py - 101 && y <= py) return true;
  return false;
}

bool all_sorted(const vscreen::picture& p) {
  for (int px : panel_x)
    for (int py : panel_y) {
      const bars b = read_bars(p, px, py);
      if (!b.clean || !std::is_sorted(b.value.begin(), b.value.end())) return false;
    }
  return true;
}

// The colours of the default palette by what a device of this depth shows
// for them, so that the panels can be read in its precision.
std::unordered_map<uint32_t, uint32_t> palette_by_shown(uint32_t bits_per_pixel) {
  std::unordered_map<uint32_t, uint32_t> colours;
  for (int i = 0; i < 256; ++i) {
    const uint32_t rgb =
        (rt::palred[i] >> 8) << 16 | (rt::palgrn[i] >> 8) << 8 | rt::palblu[i] >> 8;
    colours.emplace(rt_test::shown_as(rgb, bits_per_pixel), rgb);
  }
  return colours;
}

// Runs the demo on the screen file at path, speeds it up, and once the
// page shown holds the sorted panels returns the picture as 0xRRGGBB (the
// bars black, then the count of lit pixels around it), then ends the
// demo; empty when the panels never showed.
std::vector<uint32_t> sorted_picture(const std::string& path, const std::vector<std::string>& env,
                                     std::string& output, int& status) {
  rt_test::pty_app app(DEMO_PROGRAM, {}, env);
  std::vector<uint32_t> rgb;
  std::vector<uint32_t> restored(size_t{width} * height);
  const vscreen::picture readable{
      width, height, 32, 4 * width, reinterpret_cast<const uint8_t*>(restored.data()), nullptr};
  std::unordered_map<uint32_t, uint32_t> colours;
  uint32_t colours_bits = 0;
  for (auto deadline = clock_type::now() + 60s; rgb.empty() && clock_type::now() < deadline;
       std::this_thread::sleep_for(20ms)) {
    app.send("9");
    vscreen::reader r(path.c_str());
    const vscreen::picture page = r.is_open() ? r.visible() : vscreen::picture{};
    const vscreen::picture p = page.rows ? rt_test::centred(page, width, height) : page;
    if (!p.rows) continue;
    if (colours_bits != page.bits_per_pixel)
      colours = palette_by_shown(colours_bits = page.bits_per_pixel);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const uint32_t c = rgb_at(p, x, y);
        const auto known = colours.find(c);
        restored[static_cast<size_t>(y) * width + x] = known == colours.end() ? c : known->second;
      }
    if (!all_sorted(readable)) continue;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) rgb.push_back(in_bars(x, y) ? 0 : rgb_at(p, x, y));
    rgb.push_back(static_cast<uint32_t>(rt_test::lit_around(page, width, height)));
  }
  app.send("\x1b");
  const rt_test::ending end = app.wait_exit(180s);
  status = end.exited ? end.status : -1;
  output = app.output();
  return rgb;
}

class StandIn : public ::testing::TestWithParam<stand_in> {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "demo_" + std::to_string(getpid()) + "_stand_in.vscreen";
    unlink(path_.c_str());
  }
  void TearDown() override { unlink(path_.c_str()); }
  std::string path_;
};

TEST_P(StandIn, DeviceShowsThePlainPictureAndGetsItsPixelsBack) {
  std::string output;
  int status = -1;
  std::vector<uint32_t> plain = sorted_picture(path_, {"FRAMEBUFFER=" + path_}, output, status);
  ASSERT_EQ(plain.size(), size_t{width} * height + 1) << "never sorted on a plain screen";
  unlink(path_.c_str());

  const stand_in& s = GetParam();
  const std::vector<uint8_t> before = rt_test::make_stand_in(path_, s);
  ASSERT_FALSE(before.empty());
  vscreen::geometry startup{};
  {
    vscreen::reader r(path_.c_str());
    startup = r.head().live;
  }
  const std::vector<uint32_t> shown =
      sorted_picture(path_, rt_test::stand_in_environment(path_, s), output, status);
  ASSERT_EQ(shown.size(), plain.size()) << "never sorted on the device";
  size_t wrong = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    const uint32_t want =
        i < size_t{width} * height ? rt_test::shown_as(plain[i], startup.bits_per_pixel) : 0;
    if (shown[i] != want && wrong++ == 0)
      ADD_FAILURE() << "first difference at (" << i % width << ", " << i / width
                    << "): " << std::hex << shown[i] << ", not " << want;
  }
  EXPECT_EQ(wrong, 0u);

  EXPECT_EQ(status, 0);
  EXPECT_EQ(output.find("Error"), std::string::npos) << output;
  vscreen::reader after(path_.c_str());
  ASSERT_TRUE(after.is_open());
  EXPECT_EQ(std::memcmp(&after.head().live, &startup, sizeof startup), 0)
      << "not the start-up mode";
  EXPECT_TRUE(rt_test::live_pixels(path_) == before) << "not the pixels from before";
}

INSTANTIATE_TEST_SUITE_P(Devices, StandIn, ::testing::ValuesIn(rt_test::stand_ins()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
