// The demo through the viewer's framebuffer output on the ARM machines, whose
// virtio GPU refuses the demo's 8-bit mode: inside the machine the demo
// draws on a virtual screen, and the viewer shows that screen on /dev/fb0
// in the device's own 32-bit mode, centred. Once every sorter has ended the
// device holds the last picture of the same demo run on a virtual screen on
// this host, converted here on its own (not with the viewer's converter).
#include <gtest/gtest.h>

#include <algorithm>

#include "kernels/comparison.h"
#include "kernels/machine.h"
#include "kernels/native_screen.h"

namespace {

using namespace std::chrono_literals;

const std::string mode_set = "\x1b[?25l";             // the mode set hides the console cursor
const std::string viewer_start_mode = "1280x720x16";  // the screen a viewer makes

class viewer_demo : public testing::TestWithParam<kernels::arm_machine> {};

TEST_P(viewer_demo, DeviceShowsTheSortedPictureConvertedAndCentred) {
  const kernels::arm_machine& c = GetParam();
  const kernels::machine_kind& kind = c.kind;
  if (auto why = kernels::unavailable(kind)) GTEST_SKIP() << *why;
  const std::string viewer = c.viewer, demo = c.app("kernels_demo");
  for (const std::string& program : {viewer, demo})
    if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << program << " is not built";

  kernels::machine m(kind, std::string(KERNELS_SOURCE_DIR) + "/apps/kernels_viewer_demo.sh",
                     std::string("viewer_demo_") + c.name, {viewer, demo}, "kernels_demo");
  // The same demo on this host meanwhile: the sorts at full speed, then text mode.
  kernels::native_screen native(rt_test::app_path("kernels_demo"),
                                std::string("viewer_demo_native_") + c.name, viewer_start_mode);
  ASSERT_TRUE(native.app().wait_for(mode_set, 60s)) << native.app().output();
  native.app().send("\x1b");
  const rt_test::ending end = native.app().wait_exit(300s);
  EXPECT_TRUE(end.exited && end.status == 0) << native.app().output();
  const kernels::native_screen::colours last = native.kept_colours();
  ASSERT_EQ(last.width, 800);
  ASSERT_EQ(last.height, 600);

  ASSERT_TRUE(m.console().wait_for(mode_set, 180s)) << m.console().output();
  m.console().send("9");  // 152 microseconds after every redrawn bar
  const auto device = m.describe_framebuffer(60s);
  ASSERT_TRUE(device) << m.console().output();
  ASSERT_EQ(device->bits_per_pixel, 32);
  ASSERT_GE(device->width, 800);
  ASSERT_GE(device->height, 600);
  const std::vector<uint8_t> expected = kernels::shown_on_device(last, *device);

  std::vector<uint8_t> shown = m.dump_framebuffer(expected.size(), true, 300s);
  // The viewer shows a few pictures a second, so the last one can land just
  // after the last sorter ended.
  for (int tries = 0; tries < 10 && kernels::differences(shown, expected, device->stride) != "";
       ++tries)
    shown = m.dump_framebuffer(expected.size(), false, 60s);
  EXPECT_EQ(kernels::differences(shown, expected, device->stride), "");

  m.console().send("\x1b");
  EXPECT_EQ(m.exit_status(120s), 0) << m.console().output();
  // The demo's modes were the virtual screen's to take.
  EXPECT_EQ(m.console().output().find(kernels::refused_mode), std::string::npos);
  EXPECT_EQ(m.console().output().find(kernels::failed_map), std::string::npos);
}

// The machines whose GPU refuses the demo's mode, with their build's viewer
// and demo.
INSTANTIATE_TEST_SUITE_P(machines, viewer_demo, testing::ValuesIn(kernels::arm_machines()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
