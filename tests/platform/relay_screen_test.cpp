// A whole program on a device that keeps one fixed 32-bit mode, as a KMS
// driver does: a virtual screen with RT_VSCREEN_FIXED=1 stands in for it.
// The 8-bit mode the program asks for is set on the in-memory screen and
// relayed to the device, centred and in the device's format; at the end
// the device holds again exactly what it held before the program.
#include <signal.h>

#include <algorithm>

#include "graphics/palette.h"
#include "relay_device.h"

namespace {

using rt_test::device_h;
using rt_test::device_w;
using rt_test::pixel;
using rt_test::pty_app;
using namespace std::chrono_literals;

constexpr uint32_t left = (device_w - 800) / 2, top = (device_h - 600) / 2;

class ScreenRelay : public rt_test::RelayDevice {
 protected:
  std::string relayed_picture_differences();
};

// Colour i of the default palette as 0xRRGGBB.
uint32_t default_colour(int i) {
  return (rt::palred[i] >> 8) << 16 | (rt::palgrn[i] >> 8) << 8 | rt::palblu[i] >> 8;
}

// What the device must show of graphics_screen_demo's picture; empty when
// it does.
std::string wrong_in(const std::vector<uint8_t>& d) {
  std::vector<rt_test::spot> spots = {
      {0, 0, 0},
      {left - 1, top, 0},
      {left + 800, top + 599, 0},         // black around it
      {left, top, 0xA8A8A8},              // colour 7
      {left + 785, top + 210, 0x0000FC},  // the fan, colour 32
      {left + 16, top + 200, 0xFCFCFC},   // the box, colour 15
  };
  for (int i = 0; i < 256; ++i)
    spots.push_back(
        {left + 24 + (i % 16) * 30 + 14, top + 24 + (i / 16) * 24 + 11, default_colour(i)});
  return rt_test::wrong_spots(d, spots);
}

// What the device still shows wrongly once the relay had 20 s of refreshes
// to show the picture; empty when it shows it.
std::string ScreenRelay::relayed_picture_differences() { return until_shown(wrong_in); }

TEST_F(ScreenRelay, RefusedModeIsShownOnTheDeviceAndTheDeviceComesBack) {
  pty_app app(rt_test::app_path("graphics_screen_demo"), {}, environment());
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  EXPECT_EQ(relayed_picture_differences(), "");
  const vscreen::header running = device();
  EXPECT_EQ(running.live.xres, device_w);
  EXPECT_EQ(running.live.bits_per_pixel, 32u);

  app.send("x");
  const rt_test::ending end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(app.output().find("Error"), std::string::npos) << app.output();
  const vscreen::header after = device();
  EXPECT_EQ(after.live.xres, device_w);
  EXPECT_EQ(after.live.yres, device_h);
  EXPECT_EQ(after.live.yres_virtual, device_h);
  EXPECT_EQ(after.live.yoffset, 0u);
  EXPECT_TRUE(device_pixels() == before_) << "the device's pixels are not those from before";
}

// A device panned down to its second page: the relay draws on the page
// shown, and gives it back with the pan.
TEST_F(ScreenRelay, DevicePannedDownShowsThePictureOnItsPageShown) {
  make_device(2, 1);
  pty_app app(rt_test::app_path("graphics_screen_demo"), {}, environment());
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  EXPECT_EQ(relayed_picture_differences(), "");
  app.send("x");
  const rt_test::ending end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(device().live.yoffset, device_h);
  EXPECT_TRUE(device_pixels() == before_) << "the page shown is not as before";
}

TEST_F(ScreenRelay, FatalSignalGivesTheDeviceBack) {
  pty_app app(rt_test::app_path("graphics_screen_demo"), {}, environment());
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  ASSERT_EQ(relayed_picture_differences(), "");
  kill(app.pid(), SIGTERM);
  const rt_test::ending end = app.wait_exit();
  EXPECT_FALSE(end.exited);
  EXPECT_EQ(end.signal, SIGTERM);
  EXPECT_TRUE(device_pixels() == before_)
      << "the relay went on drawing, or the device was not restored";
  EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
}

// A child's mode set goes to the same in-memory screen, and the parent's
// relay shows it; the parent's join does not wait for the relay.
TEST_F(ScreenRelay, ChildsModeIsShownByTheParentsRelay) {
  pty_app app(rt_test::app_path("graphics_child_mode"), {}, environment());
  ASSERT_TRUE(app.wait_for("joined")) << app.output();
  const uint32_t x0 = (device_w - 640) / 2, y0 = (device_h - 480) / 2;
  std::string wrong = "not read";
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       !wrong.empty() && std::chrono::steady_clock::now() < deadline;
       std::this_thread::sleep_for(20ms)) {
    const std::vector<uint8_t> d = device_pixels();
    wrong.clear();
    for (uint32_t x : {0u, 1u, 320u, 639u})
      if (pixel(d, x0 + x, y0 + 10) != 0xFC0000) wrong += "line at " + std::to_string(x) + "\n";
    if (pixel(d, x0, y0 + 11) != 0) wrong += "below the line\n";
    if (pixel(d, x0 - 1, y0 + 10) != 0) wrong += "left of the picture\n";
  }
  EXPECT_EQ(wrong, "");
  EXPECT_EQ(app.output().find("Error"), std::string::npos) << app.output();
  app.send("x");
  const rt_test::ending end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_TRUE(device_pixels() == before_);
}

// The first mode came from a child: the parent's relay shows it, and the
// parent's end gives the device back, although the child skips the shutdown.
TEST_F(ScreenRelay, ChildThatSetTheFirstModeGivesTheDeviceBackAtItsEnd) {
  std::vector<std::string> env = environment();
  env.push_back("CHILD_FIRST=1");
  pty_app app(rt_test::app_path("graphics_child_mode"), {}, env);
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  const uint32_t x0 = (device_w - 640) / 2, y0 = (device_h - 480) / 2;
  bool shown = false;
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       !shown && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms))
    shown = pixel(device_pixels(), x0 + 320, y0 + 10) == 0xFC0000;
  EXPECT_TRUE(shown);
  app.send("x");
  ASSERT_TRUE(app.wait_for("joined")) << app.output();
  const rt_test::ending end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_TRUE(device_pixels() == before_);
}

TEST_F(ScreenRelay, WithTheFallbackOffTheRefusalIsReportedAndNothingIsDrawn) {
  pty_app app(rt_test::app_path("graphics_screen_demo"), {}, environment("0"));
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  EXPECT_NE(app.output().find("Error setting variable information."), std::string::npos)
      << app.output();
  // No 8-bit pixel went into the device's 32-bit memory.
  EXPECT_TRUE(device_pixels() == before_);
  app.send("x");
  const rt_test::ending end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  // The shutdown asks for the start-up mode with its one page, the
  // device's own mode: the device takes it, without a second refusal, and
  // the mode set clears it.
  const std::string& out = app.output();
  EXPECT_EQ(out.find("Error setting variable information.",
                     out.find("Error setting variable information.") + 1),
            std::string::npos)
      << out;
  const std::vector<uint8_t> after = device_pixels();
  EXPECT_TRUE(!after.empty() &&
              std::all_of(after.begin(), after.end(), [](uint8_t b) { return b == 0; }));
}

// Two programs on one device: the first relays its picture; the second,
// started while the first runs, is refused every mode with a message that
// says why, and leaves the device alone, in whichever order the two end.
// The first's picture stays shown until it ends, and the device ends as
// it was before the first.
TEST_F(ScreenRelay, ASecondProgramKeepsOffTheDeviceTheFirstHolds) {
  for (bool first_ends_first : {false, true}) {
    SCOPED_TRACE(first_ends_first ? "the first ends first" : "the second ends first");
    make_device(1);
    pty_app first(rt_test::app_path("graphics_screen_demo"), {}, environment());
    ASSERT_TRUE(first.wait_for("drawn")) << first.output();
    ASSERT_EQ(relayed_picture_differences(), "");
    pty_app second(rt_test::app_path("graphics_screen_demo"), {}, environment());
    ASSERT_TRUE(second.wait_for("drawn")) << second.output();
    EXPECT_NE(second.output().find("another program of this run-time sets its modes there"),
              std::string::npos)
        << second.output();
    EXPECT_NE(second.output().find("Error setting variable information."), std::string::npos)
        << second.output();
    const auto end = [](pty_app& app) {
      app.send("x");
      const rt_test::ending e = app.wait_exit();
      EXPECT_TRUE(e.exited);
      EXPECT_EQ(e.status, 0);
    };
    if (first_ends_first) {
      end(first);
      EXPECT_TRUE(device_pixels() == before_) << "the first did not give the device back";
      end(second);
    } else {
      end(second);
      EXPECT_EQ(wrong_in(device_pixels()), "") << "the second drew over the first";
      end(first);
    }
    EXPECT_TRUE(device_pixels() == before_) << "the device is not as before the first";
    const vscreen::header after = device();
    EXPECT_EQ(after.live.xres, device_w);
    EXPECT_EQ(after.live.yres_virtual, device_h);
  }
}

}  // namespace
