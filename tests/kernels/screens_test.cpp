// The run-time's graphics on real framebuffer drivers. kernels_gfx draws
// the same picture on each machine and on a virtual screen on this host;
// the driver must then show what the virtual screen shows. On vfb
// (x86_64), which takes the demo's mode as the Pi's firmware framebuffer
// does, the driver holds the same bytes (both pages). The virtio GPU (ARM)
// refuses 8-bit modes and mode changes as the KMS drivers of modern Pi
// kernels do: the run-time sets the mode on its in-memory screen, which
// pans and waits for the vertical blank as a legacy device, and relays the
// page shown to the device, converted and centred. With RT_FB_FALLBACK=0
// it reports the refusal instead and draws nothing into the device, neither
// while the program runs nor at its end, when the shutdown sets the
// start-up mode again (which the device takes: its console comes back).
#include <gtest/gtest.h>

#include "kernels/comparison.h"
#include "kernels/machine.h"
#include "kernels/native_screen.h"

namespace {

using namespace std::chrono_literals;
using kernels::value_of;

constexpr size_t two_pages = 800 * 1200;  // mode 0x103 at one byte a pixel

enum class shown { bytes, relayed, nothing };

struct screen_case {
  std::string name;
  const kernels::machine_kind& kind;
  std::string program;
  bool refuses;  // the run-time reports a refused mode
  std::vector<std::pair<const char*, long>> results;
  shown device;  // what the device holds of the picture
  std::vector<std::string> settings;
};

void PrintTo(const screen_case& c, std::ostream* out) { *out << c.name; }

// The ARM machines have the same GPU: the run-time must behave the same on
// each of them.
std::vector<screen_case> cases() {
  std::vector<screen_case> all = {{"x86_vfb",
                                   kernels::x86_vfb(),
                                   rt_test::app_path("kernels_gfx"),
                                   false,
                                   {{"page1", 0}, {"page0", 0}, {"vsync", -1}},
                                   shown::bytes,
                                   {}}};
  for (const kernels::arm_machine& arm : kernels::arm_machines()) {
    all.push_back({arm.name,
                   arm.kind,
                   arm.app("kernels_gfx"),
                   false,
                   {{"page1", 0}, {"page0", 0}, {"vsync", 0}},
                   shown::relayed,
                   {}});
    all.push_back({arm.name + "_no_fallback",
                   arm.kind,
                   arm.app("kernels_gfx"),
                   true,
                   {{"page1", -1}, {"page0", 0}},
                   shown::nothing,
                   {"RT_FB_FALLBACK=0", "hold=1"}});
  }
  return all;
}

class graphics : public testing::TestWithParam<screen_case> {};

TEST_P(graphics, DriverHoldsWhatTheVirtualScreenShows) {
  const screen_case& c = GetParam();
  if (auto why = kernels::unavailable(c.kind)) GTEST_SKIP() << *why;
  if (access(c.program.c_str(), X_OK) != 0) GTEST_SKIP() << c.program << " is not built";

  kernels::machine m(c.kind, c.program, std::string("graphics_") + c.name, {}, "", c.settings);
  ASSERT_TRUE(m.console().wait_for("DRAWN=1", 180s)) << m.console().output();
  const auto shape = m.describe_framebuffer(60s);
  ASSERT_TRUE(shape) << m.console().output();
  const size_t whole = shape->stride * shape->height;
  const size_t dumped = c.device == shown::bytes ? two_pages : whole;

  kernels::native_screen native(rt_test::app_path("kernels_gfx"), std::string("graphics_") + c.name,
                                kernels::vfb_start_mode);
  ASSERT_TRUE(native.app().wait_for("DRAWN=1", 60s)) << native.app().output();
  const std::vector<uint8_t> virtual_screen = native.live_pixels(two_pages);
  const kernels::native_screen::colours page_shown = native.visible_colours();
  native.app().send("x");
  EXPECT_EQ(native.app().wait_exit().status, 0);

  std::vector<uint8_t> device = m.dump_framebuffer(dumped, false, 60s);
  if (c.device == shown::relayed) {
    const std::vector<uint8_t> expected = kernels::shown_on_device(page_shown, *shape);
    // The relay shows the picture at the device's next refreshes.
    for (int tries = 0; tries < 10 && kernels::differences(device, expected, shape->stride) != "";
         ++tries)
      device = m.dump_framebuffer(dumped, false, 60s);
    EXPECT_EQ(kernels::differences(device, expected, shape->stride), "");
  } else if (c.device == shown::bytes) {
    ASSERT_EQ(device.size(), two_pages);
    EXPECT_EQ(kernels::differences(device, virtual_screen, 800), "");
  }
  m.console().send("x");  // the shutdown waits for a key, then restores the mode
  // 0, not 128 + SIGSEGV: nothing was drawn outside the mapping at the mode
  // set, while drawing or at the restore.
  EXPECT_EQ(m.exit_status(60s), 0) << m.console().output();
  if (c.device == shown::nothing) {
    // Not the program's 8-bit pixels laid into the device's 32-bit memory.
    ASSERT_GE(device.size(), two_pages);
    EXPECT_NE(
        kernels::differences({device.begin(), device.begin() + two_pages}, virtual_screen, 800),
        "");
    const std::vector<uint8_t> after = m.dump_framebuffer(dumped, false, 60s);
    ASSERT_GE(after.size(), two_pages);
    EXPECT_NE(kernels::differences({after.begin(), after.begin() + two_pages}, virtual_screen, 800),
              "");
    m.power_off(30s);
  }

  const std::string& out = m.console().output();
  EXPECT_EQ(out.find(kernels::refused_mode) != std::string::npos, c.refuses) << out;
  // Only a refused mode leaves nothing to map.
  EXPECT_EQ(out.find(kernels::failed_map) != std::string::npos, c.refuses) << out;
  std::vector<std::pair<const char*, long>> expected = {
      {"scrwidth", 800}, {"scrheight", 600},     {"scrdepth", 8},        {"scrheight2", 1200},
      {"attrib", 7},     {"palette5", 0xFF8001}, {"palette40", 0xFC0000}};
  expected.insert(expected.end(), c.results.begin(), c.results.end());
  for (const auto& [name, value] : expected) EXPECT_EQ(value_of(out, name), value) << name;
}

INSTANTIATE_TEST_SUITE_P(machines, graphics, testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
