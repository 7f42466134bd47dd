// The Multiprocessing Demo on real kernels: ten processes drawing into one
// framebuffer through fork and shared memory, keys read from a raw serial
// terminal. kernels_demo is the demo with its clock pinned at start-up, so
// that every run sorts the same values: once every sorter has ended, the
// device holds the picture that the same program left on a virtual screen
// before it went back to text mode.
#include <gtest/gtest.h>

#include "kernels/comparison.h"
#include "kernels/machine.h"
#include "kernels/native_screen.h"

namespace {

using namespace std::chrono_literals;

constexpr size_t one_page = 800 * 600;
const std::string mode_set = "\x1b[?25l";  // the mode set hides the console cursor

struct demo_case {
  std::string name;
  const kernels::machine_kind& kind;
  std::string program;
  bool relayed;  // the driver refuses the demo's mode: the run-time relays it
};

void PrintTo(const demo_case& c, std::ostream* out) { *out << c.name; }

class demo : public testing::TestWithParam<demo_case> {};

TEST_P(demo, SortsToThePictureOfTheVirtualScreenAndEndsOnEsc) {
  const demo_case& c = GetParam();
  if (auto why = kernels::unavailable(c.kind)) GTEST_SKIP() << *why;
  if (access(c.program.c_str(), X_OK) != 0) GTEST_SKIP() << c.program << " is not built";

  kernels::machine m(c.kind, c.program, std::string("demo_") + c.name);
  ASSERT_TRUE(m.console().wait_for(mode_set, 180s)) << m.console().output();
  m.console().send("5");  // 1600 microseconds after every redrawn bar,
  m.console().send("9");  // then 152
  const auto shape = m.describe_framebuffer(60s);
  ASSERT_TRUE(shape) << m.console().output();
  const size_t dumped = c.relayed ? shape->stride * shape->height : one_page;
  std::vector<uint8_t> device = m.dump_framebuffer(dumped, true, 300s);

  kernels::native_screen native(rt_test::app_path("kernels_demo"), std::string("demo_") + c.name,
                                kernels::vfb_start_mode);
  ASSERT_TRUE(native.app().wait_for(mode_set, 60s)) << native.app().output();
  native.app().send("59");
  native.app().send("\x1b");  // the sorts finish at full speed, then text mode
  const rt_test::ending end = native.app().wait_exit(300s);
  EXPECT_TRUE(end.exited && end.status == 0) << native.app().output();

  if (c.relayed) {
    // The device in its own 32-bit mode shows the picture converted and
    // centred, at its next refreshes.
    const std::vector<uint8_t> expected = kernels::shown_on_device(native.kept_colours(), *shape);
    for (int tries = 0; tries < 10 && kernels::differences(device, expected, shape->stride) != "";
         ++tries)
      device = m.dump_framebuffer(dumped, false, 60s);
    EXPECT_EQ(kernels::differences(device, expected, shape->stride), "");
  } else {
    ASSERT_EQ(device.size(), one_page);
    EXPECT_EQ(kernels::differences(device, native.kept_page(), 800), "");
  }
  m.console().send("\x1b");
  EXPECT_EQ(m.exit_status(120s), 0) << m.console().output();
  EXPECT_EQ(m.console().output().find(kernels::refused_mode), std::string::npos)
      << m.console().output();
  EXPECT_EQ(m.console().output().find(kernels::failed_map), std::string::npos)
      << m.console().output();
}

// The ARM machines have the same GPU: the demo must behave the same on
// each of them.
std::vector<demo_case> cases() {
  std::vector<demo_case> all = {
      {"x86_vfb", kernels::x86_vfb(), rt_test::app_path("kernels_demo"), false}};
  for (const kernels::arm_machine& arm : kernels::arm_machines())
    all.push_back({arm.name, arm.kind, arm.app("kernels_demo"), true});
  return all;
}

INSTANTIATE_TEST_SUITE_P(machines, demo, testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
