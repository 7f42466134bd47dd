// What the device shows when a program's modes go from the relay to the
// device and back: a direct mode ends the relay's picture, and a relayed
// mode after it is drawn whole, not only where the in-memory screen
// changed since the relay last drew.
#include <signal.h>

#include "harness/stand_in_screen.h"
#include "relay_device.h"

namespace {

using rt_test::pty_app;
using namespace std::chrono_literals;

class RelayRoute : public rt_test::RelayDevice {
 protected:
  std::vector<std::string> with_modes(const char* modes) const {
    std::vector<std::string> env = environment();
    env.push_back(std::string("MODES=") + modes);
    return env;
  }
};

// graphics_mode_steps: 0x13 relayed, enlarged four times; the device's own
// mode drawn directly; 0x13 relayed again. The direct mode's line (device
// row 20) lies where both relayed pictures are black, so only a redraw of
// the whole device takes it away.
TEST_F(RelayRoute, RelayedModeAfterADirectOneRedrawsTheWholeDevice) {
  make_device(2);  // room for the direct mode's two pages
  pty_app app(rt_test::app_path("graphics_mode_steps"), {}, with_modes("0x13,1280x800x32,0x13"));
  ASSERT_TRUE(app.wait_for("step 0")) << app.output();
  EXPECT_EQ(until_shown([](const std::vector<uint8_t>& d) {
              return rt_test::wrong_spots(d, {{0, 40, 0xFCFCFC}, {1279, 43, 0xFCFCFC}, {0, 20, 0}});
            }),
            "");
  app.send("x");
  ASSERT_TRUE(app.wait_for("step 1")) << app.output();
  EXPECT_EQ(
      rt_test::wrong_spots(device_pixels(), {{0, 20, 0xFFFFFF}, {1279, 20, 0xFFFFFF}, {0, 40, 0}}),
      "")
      << "the direct mode is not on the device";
  app.send("x");
  ASSERT_TRUE(app.wait_for("step 2")) << app.output();
  EXPECT_EQ(
      until_shown([](const std::vector<uint8_t>& d) {
        return rt_test::wrong_spots(
            d, {{0, 120, 0xFCFCFC}, {1279, 123, 0xFCFCFC}, {0, 20, 0}, {1279, 20, 0}, {0, 40, 0}});
      }),
      "");
  app.send("x");
  app.drain(50ms);
  app.send("x");
  const rt_test::ending end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(app.output().find("Error"), std::string::npos) << app.output();
  EXPECT_TRUE(device_pixels() == before_) << "the device was not given back";
}

// graphics_relay_stop: after the relayed 0x13, a mode drawn on the device
// stops the relay: a child's drawing on the in-memory screen no longer
// reaches the device, over ten of its refreshes. The mode is the device's
// own, or one that a device taking every mode in 16 bits has room for and
// the in-memory screen has not (so the relay cannot show it).
TEST_F(RelayRoute, ModeDrawnOnTheDeviceStopsTheRelay) {
  const rt_test::stand_in depth16{"depth16", "1280x800x16", {"RT_VSCREEN_DEPTH=16"}};
  const struct {
    const char* what;
    bool fixed;  // the fixture's device, else depth16
    const char* direct;
    uint32_t width, height;
  } cases[] = {
      {"the device's own mode", true, "1280x800x32", 1280, 800},
      {"a mode the relay cannot show", false, "4096x2100x32", 4096, 2100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> before;
    std::vector<std::string> env;
    if (c.fixed) {
      make_device(2);  // room for the direct mode's two pages
      before = before_;
      env = environment();
    } else {
      std::remove(path_.c_str());
      before = rt_test::make_stand_in(path_, depth16);
      env = rt_test::stand_in_environment(path_, depth16);
    }
    ASSERT_FALSE(before.empty());
    env.push_back(std::string("DIRECT=") + c.direct);
    pty_app app(rt_test::app_path("graphics_relay_stop"), {}, env);
    ASSERT_TRUE(app.wait_for("looked")) << app.output();
    EXPECT_EQ(app.output().find("Error"), std::string::npos) << app.output();
    {
      vscreen::reader r(path_.c_str());
      ASSERT_TRUE(r.is_open());
      const vscreen::picture shown = r.visible();
      ASSERT_EQ(shown.width, c.width) << "the mode is not on the device";
      ASSERT_EQ(shown.height, c.height);
      size_t lit = 0;
      for (uint32_t y = 0; y < shown.height; ++y)
        for (uint32_t x = 0; x < shown.width; ++x) lit += vscreen::rgb_at(shown, x, y) != 0;
      EXPECT_EQ(lit, 0u) << "the relay drew over the mode on the device";
    }
    app.send("x");
    app.drain(50ms);
    app.send("x");  // the shutdown's, after a mode other than the start-up one
    const rt_test::ending end = app.wait_exit();
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0);
    if (c.fixed) {
      EXPECT_TRUE(device_pixels() == before) << "the device was not given back";
    } else {
      EXPECT_TRUE(rt_test::live_pixels(path_) == before) << "the device was not given back";
    }
  }
}

// A driver that clears its memory at every new layout (RT_VSCREEN_CLEARS)
// and takes every mode in 32 bits: 0x13 goes to the relay, the device's
// own mode with two pages is drawn on it, and the give-back puts the
// one-page mode back. The console's pixels must come back after that mode,
// or the mode set clears them, at the shutdown and on the fatal path.
TEST_F(RelayRoute, GiveBackPutsTheModeBackBeforeThePixels) {
  const struct {
    const char* end;
    bool fatal;
  } cases[] = {{"the shutdown", false}, {"a fatal signal", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    make_device(1);
    pty_app app(rt_test::app_path("graphics_mode_steps"), {},
                {"FRAMEBUFFER=" + path_, "RT_VSCREEN_MODE=1280x800x32", "RT_VSCREEN_DEPTH=32",
                 "RT_VSCREEN_CLEARS=1", "LSAN_OPTIONS=detect_leaks=0", "MODES=0x13,1280x800x32"});
    ASSERT_TRUE(app.wait_for("step 0")) << app.output();
    EXPECT_EQ(until_shown([](const std::vector<uint8_t>& d) {
                return rt_test::wrong_spots(d, {{0, 40, 0xFCFCFC}, {1279, 43, 0xFCFCFC}});
              }),
              "")
        << "0x13 is not relayed";
    app.send("x");
    ASSERT_TRUE(app.wait_for("step 1")) << app.output();
    EXPECT_EQ(device().live.yres_virtual, 2 * rt_test::device_h)
        << "the direct mode is not on the device";
    if (c.fatal) {
      kill(app.pid(), SIGTERM);
    } else {
      app.send("x");
    }
    const rt_test::ending end = app.wait_exit();
    EXPECT_EQ(end.exited, !c.fatal);
    EXPECT_EQ(app.output().find("Error"), std::string::npos) << app.output();
    EXPECT_EQ(device().live.yres_virtual, rt_test::device_h);
    EXPECT_TRUE(device_pixels() == before_) << "the console's pixels did not come back";
  }
}

}  // namespace
