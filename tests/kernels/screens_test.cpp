// The run-time's graphics on real framebuffer drivers. kernels_gfx draws
// the same picture on each machine and on a virtual screen on this host;
// the bytes the driver holds afterwards must be those of the virtual
// screen. On vfb (x86_64), which takes the demo's mode as the Pi's firmware
// framebuffer does, that is the picture itself. On the virtio GPU (ARM),
// whose DRM emulation refuses 8-bit modes and mode changes as modern Pi
// kernels do, the run-time must report the refusal, go on with the
// geometry it asked for and keep its drawing inside the mapping: the same
// bytes, laid into the device's first 960000 bytes.
#include <gtest/gtest.h>

#include "kernels/comparison.h"
#include "kernels/machine.h"
#include "kernels/native_screen.h"

namespace {

using namespace std::chrono_literals;
using kernels::value_of;

constexpr size_t two_pages = 800 * 1200;  // mode 0x103 at one byte a pixel

struct screen_case {
  const char* name;
  const kernels::machine_kind& kind;
  std::string program;
  bool refuses;  // the driver refuses the mode: the run-time says so
  std::vector<std::pair<const char*, long>> results;
};

void PrintTo(const screen_case& c, std::ostream* out) { *out << c.name; }

std::vector<screen_case> cases() {
  return {{"x86_vfb",
           kernels::x86_vfb(),
           rt_test::app_path("kernels_gfx"),
           false,
           {{"page1", 0}, {"page0", 0}, {"vsync", -1}}},
          {"arm_virtio_gpu",
           kernels::arm_virtio_gpu(),
           kernels::arm_app_path("kernels_gfx"),
           true,
           {{"page1", -1}, {"page0", 0}}}};
}

// The 64-bit ARM machine has the 32-bit one's GPU, under the same kernel
// release: the run-time must behave there as it does on that machine.
std::vector<screen_case> with_arm64(std::vector<screen_case> all) {
  for (const screen_case& c : std::vector<screen_case>(all))
    if (&c.kind == &kernels::arm_virtio_gpu())
      all.push_back({"arm64_virtio_gpu", kernels::arm64_virtio_gpu(),
                     kernels::arm64_app_path("kernels_gfx"), c.refuses, c.results});
  return all;
}

class graphics : public testing::TestWithParam<screen_case> {};

TEST_P(graphics, DriverHoldsWhatTheVirtualScreenShows) {
  const screen_case& c = GetParam();
  if (auto why = kernels::unavailable(c.kind)) GTEST_SKIP() << *why;
  if (access(c.program.c_str(), X_OK) != 0) GTEST_SKIP() << c.program << " is not built";

  kernels::machine m(c.kind, c.program, std::string("graphics_") + c.name);
  ASSERT_TRUE(m.console().wait_for("DRAWN=1", 180s)) << m.console().output();
  const std::vector<uint8_t> device = m.dump_framebuffer(two_pages, false, 60s);
  m.console().send("x");  // the shutdown waits for a key, then restores the mode
  // 0, not 128 + SIGSEGV: nothing was drawn outside the mapping at the mode
  // set, while drawing or at the restore.
  EXPECT_EQ(m.exit_status(60s), 0) << m.console().output();

  const std::string& out = m.console().output();
  EXPECT_EQ(out.find(kernels::refused_mode) != std::string::npos, c.refuses) << out;
  std::vector<std::pair<const char*, long>> expected = {
      {"scrwidth", 800}, {"scrheight", 600},     {"scrdepth", 8},        {"scrheight2", 1200},
      {"attrib", 7},     {"palette5", 0xFF8001}, {"palette40", 0xFC0000}};
  expected.insert(expected.end(), c.results.begin(), c.results.end());
  for (const auto& [name, value] : expected) EXPECT_EQ(value_of(out, name), value) << name;

  kernels::native_screen native(rt_test::app_path("kernels_gfx"), std::string("graphics_") + c.name,
                                kernels::vfb_start_mode);
  ASSERT_TRUE(native.app().wait_for("DRAWN=1", 60s)) << native.app().output();
  const std::vector<uint8_t> virtual_screen = native.live_pixels(two_pages);
  native.app().send("x");
  EXPECT_EQ(native.app().wait_exit().status, 0);

  ASSERT_EQ(device.size(), two_pages);
  EXPECT_EQ(kernels::differences(device, virtual_screen, 800), "");
}

INSTANTIATE_TEST_SUITE_P(machines, graphics, testing::ValuesIn(with_arm64(cases())),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
