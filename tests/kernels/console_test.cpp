// Programs started on the first virtual console of the ARM machines, with
// the kernel's text console left on the virtio GPU's framebuffer and keys
// typed on the machine's keyboard: the way a Raspberry Pi user meets the
// run-time. The GPU keeps its one 32-bit mode and refuses the programs'
// 8-bit mode, so the run-time draws on an in-memory screen and relays it to
// the device. The device must show the picture the same program leaves on a
// virtual screen on this host, converted here on its own and centred; Esc
// or a key ends the program with status 0, and then the device is back in
// its own mode showing the console's text.
#include <gtest/gtest.h>

#include "kernels/comparison.h"
#include "kernels/machine.h"
#include "kernels/native_screen.h"

namespace {

using namespace std::chrono_literals;

const std::vector<std::string> at_the_console = {"keep_console=1", "tty=tty1", "hold=1"};
const std::string mode_set = "\x1b[?25l";        // the mode set hides the console cursor
constexpr int font_width = 8, font_height = 16;  // the kernel console's font

// Dumps the device until it shows expected (the relay shows a change at the
// device's next refreshes); the differences of the last dump.
std::string shows(kernels::machine& m, const std::vector<uint8_t>& expected,
                  const kernels::framebuffer_shape& device, bool after_children) {
  std::vector<uint8_t> shown = m.dump_framebuffer(expected.size(), after_children, 300s);
  for (int tries = 0; tries < 10 && kernels::differences(shown, expected, device.stride) != "";
       ++tries)
    shown = m.dump_framebuffer(expected.size(), false, 60s);
  return kernels::differences(shown, expected, device.stride);
}

// After the program the device has its own mode again and shows the
// console: some pixels are lit, and each lit pixel lies in a text row that
// holds characters or in the row after the last of them (the cursor's).
void expect_console_back(kernels::machine& m, const kernels::framebuffer_shape& before) {
  const auto now = m.describe_framebuffer(60s);
  ASSERT_TRUE(now);
  EXPECT_EQ(now->width, before.width);
  EXPECT_EQ(now->height, before.height);  // one page: the virtual size is the visible size
  EXPECT_EQ(now->bits_per_pixel, before.bits_per_pixel);
  const int columns = before.width / font_width, rows = before.height / font_height;
  const std::string text = m.console_text(60s);
  ASSERT_EQ(text.size(), static_cast<size_t>(columns * rows));
  EXPECT_NE(text.find("EXIT=0"), std::string::npos);
  int last_text_row = -1;
  for (int r = 0; r < rows; ++r)
    if (text.substr(r * columns, columns).find_first_not_of(' ') != std::string::npos)
      last_text_row = r;
  const std::vector<uint8_t> device = m.dump_framebuffer(before.stride * before.height, false, 60s);
  ASSERT_EQ(device.size(), before.stride * before.height);
  long lit = 0, astray = 0;
  for (int y = 0; y < before.height; ++y) {
    const int r = y / font_height;
    const bool text_row =
        r <= last_text_row + 1 &&
        (r == last_text_row + 1 ||
         text.substr(r * columns, columns).find_first_not_of(' ') != std::string::npos);
    for (int x = 0; x < before.width; ++x) {
      const uint8_t* p = &device[y * before.stride + x * 4];
      if (!(p[0] | p[1] | p[2])) continue;
      ++lit;
      astray += !text_row;
    }
  }
  EXPECT_GT(lit, 0) << "the console's text is not drawn";
  EXPECT_EQ(astray, 0) << "pixels lit outside the console's text";
}

class console : public testing::TestWithParam<kernels::arm_machine> {};

TEST_P(console, DemoOnTheFirstConsoleIsRelayedAndTheConsoleComesBack) {
  const kernels::arm_machine& c = GetParam();
  const kernels::machine_kind& kind = c.kind;
  if (auto why = kernels::unavailable(kind)) GTEST_SKIP() << *why;
  const std::string demo = c.app("kernels_demo");
  if (access(demo.c_str(), X_OK) != 0) GTEST_SKIP() << demo << " is not built";

  kernels::machine m(kind, demo, std::string("console_demo_") + c.name, {}, "", at_the_console);
  const bool forked = m.wait_forked(180s);
  m.console().drain();
  ASSERT_TRUE(forked) << m.console().output();
  m.press("5");  // 1600 microseconds after every redrawn bar,
  m.press("9");  // then 152
  // The same demo on this host meanwhile: the sorts at full speed, then text mode.
  kernels::native_screen native(rt_test::app_path("kernels_demo"),
                                std::string("console_demo_native_") + c.name, "1280x800x32");
  ASSERT_TRUE(native.app().wait_for(mode_set, 60s)) << native.app().output();
  native.app().send("\x1b");
  const rt_test::ending end = native.app().wait_exit(300s);
  EXPECT_TRUE(end.exited && end.status == 0) << native.app().output();
  const kernels::native_screen::colours last = native.kept_colours();
  ASSERT_EQ(last.width, 800);
  ASSERT_EQ(last.height, 600);

  const auto device = m.describe_framebuffer(60s);
  ASSERT_TRUE(device) << m.console().output();
  ASSERT_EQ(device->bits_per_pixel, 32);
  EXPECT_EQ(shows(m, kernels::shown_on_device(last, *device), *device, true), "");
  const std::string text = m.console_text(60s);
  EXPECT_EQ(text.find(kernels::refused_mode), std::string::npos) << text;
  EXPECT_EQ(text.find(kernels::failed_map), std::string::npos) << text;

  m.press("esc");
  EXPECT_EQ(m.exit_status(120s), 0) << m.console().output();
  expect_console_back(m, *device);
  m.power_off(30s);
}

TEST_P(console, ScreenDemoOnTheFirstConsoleIsRelayedAndTheConsoleComesBack) {
  const kernels::arm_machine& c = GetParam();
  const kernels::machine_kind& kind = c.kind;
  if (auto why = kernels::unavailable(kind)) GTEST_SKIP() << *why;
  const std::string program = c.app("kernels_screen_demo");
  if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << program << " is not built";

  kernels::machine m(kind, program, std::string("console_screen_demo_") + c.name, {}, "",
                     at_the_console);
  kernels::native_screen native(rt_test::app_path("graphics_screen_demo"),
                                std::string("console_screen_demo_native_") + c.name, "1280x800x32");
  ASSERT_TRUE(native.app().wait_for("drawn", 60s)) << native.app().output();
  native.app().send("x");
  const rt_test::ending end = native.app().wait_exit(60s);
  EXPECT_TRUE(end.exited && end.status == 0) << native.app().output();
  const kernels::native_screen::colours last = native.kept_colours();
  ASSERT_EQ(last.width, 800);

  std::string text;
  for (auto deadline = std::chrono::steady_clock::now() + 180s;
       text.find("drawn") == std::string::npos && std::chrono::steady_clock::now() < deadline;)
    text = m.console_text(60s);
  ASSERT_NE(text.find("drawn"), std::string::npos) << m.console().output();
  EXPECT_EQ(text.find(kernels::refused_mode), std::string::npos) << text;
  EXPECT_EQ(text.find(kernels::failed_map), std::string::npos) << text;
  const auto device = m.describe_framebuffer(60s);
  ASSERT_TRUE(device) << m.console().output();
  EXPECT_EQ(shows(m, kernels::shown_on_device(last, *device), *device, false), "");

  m.press("x");  // the shutdown's key wait, then the start-up mode
  EXPECT_EQ(m.exit_status(120s), 0) << m.console().output();
  expect_console_back(m, *device);
  m.power_off(30s);
}

INSTANTIATE_TEST_SUITE_P(machines, console, testing::ValuesIn(kernels::arm_machines()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
