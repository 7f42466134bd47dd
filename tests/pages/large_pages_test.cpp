// Mappings on a kernel with 16 KiB pages, the Raspberry Pi 5's default,
// stood in for by large_pages.c: mmap there refuses a file offset that is
// not a multiple of 16 KiB, and a virtual screen keeps its pixels 4096
// bytes into its file, behind the header. A program drawing on a virtual
// screen, a mode relayed to a device that refuses it and the viewer's
// framebuffer output must each show the picture that graphics_screen_demo
// leaves on a virtual screen under this host's own pages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <thread>

#include "harness/pty_app.h"
#include "harness/temp_folder.h"
#include "kernels/comparison.h"
#include "platform/framebuffer.h"
#include "platform/vscreen_reader.h"

namespace {

using namespace std::chrono_literals;

const kernels::framebuffer_shape device_shape{1280, 800, 32, 1280 * 4};
const std::string device_mode = "RT_VSCREEN_MODE=1280x800x32";

std::vector<std::string> with_large_pages(std::vector<std::string> env) {
  env.push_back("LD_PRELOAD=" LARGE_PAGES);
  // A sanitizer build's run-time then is not the first library loaded.
  const char* asan = std::getenv("ASAN_OPTIONS");
  env.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                "verify_asan_link_order=0");
  return env;
}

// The page a virtual screen shows, in colours.
kernels::native_screen::colours shown_colours(const std::string& path) {
  vscreen::reader screen(path.c_str());
  const vscreen::picture page = screen.visible();
  kernels::native_screen::colours c{
      static_cast<int>(page.width), static_cast<int>(page.height), {}};
  for (uint32_t y = 0; y < page.height; ++y)
    for (uint32_t x = 0; x < page.width; ++x) c.rgb.push_back(vscreen::rgb_at(page, x, y));
  return c;
}

// The bytes of a device's page shown, as /dev/fb0 would read.
std::vector<uint8_t> device_bytes(const std::string& path) {
  vscreen::reader device(path.c_str());
  const vscreen::picture page = device.visible();
  if (page.line_length != device_shape.stride || page.height != 800u) return {};
  return {page.rows, page.rows + device_shape.stride * page.height};
}

// A virtual screen standing in for a device in its own 32-bit mode.
void make_device(const std::string& path) {
  setenv("RT_VSCREEN_MODE", "1280x800x32", 1);
  const int fd = rt::fb::open(path.c_str());
  unsetenv("RT_VSCREEN_MODE");
  ASSERT_GE(fd, 0);
  rt::fb::close(fd);
}

// graphics_screen_demo's picture on a virtual screen of this host.
kernels::native_screen::colours reference_picture(const rt_test::temp_folder& folder) {
  const std::string path = folder.path("reference.vscreen");
  rt_test::pty_app app(rt_test::app_path("graphics_screen_demo"), {}, {"FRAMEBUFFER=" + path});
  EXPECT_TRUE(app.wait_for("drawn")) << app.output();
  kernels::native_screen::colours picture = shown_colours(path);
  app.send("x");
  EXPECT_EQ(app.wait_exit().status, 0);
  return picture;
}

enum class drawn_on { screen, device };

struct way_case {
  const char* name;
  bool through_viewer;  // vscreen run --output framebuffer=device.vscreen
  std::vector<std::string> env;
  drawn_on where;
};

void PrintTo(const way_case& c, std::ostream* out) { *out << c.name; }

class large_pages : public testing::TestWithParam<way_case> {};

TEST_P(large_pages, PictureIsTheOneOfSmallPages) {
  const way_case& c = GetParam();
  rt_test::temp_folder folder;
  const kernels::native_screen::colours expected = reference_picture(folder);
  ASSERT_EQ(expected.width, 800);
  ASSERT_EQ(expected.height, 600);
  const std::string screen = folder.path("screen.vscreen"), device = folder.path("device.vscreen");
  make_device(device);

  std::vector<std::string> env = c.env;
  env.push_back("FRAMEBUFFER=" + (c.where == drawn_on::screen ? screen : device));
  const std::string demo = rt_test::app_path("graphics_screen_demo");
  const auto run = c.through_viewer
                       ? std::make_unique<rt_test::pty_app>(
                             VSCREEN_PATH,
                             std::vector<std::string>{"run", "--output", "framebuffer=" + device,
                                                      "--screen", screen, "--", demo},
                             with_large_pages({}))
                       : std::make_unique<rt_test::pty_app>(demo, std::vector<std::string>{},
                                                            with_large_pages(env));
  rt_test::pty_app& app = *run;
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  if (c.where == drawn_on::screen) {
    const kernels::native_screen::colours drawn = shown_colours(screen);
    EXPECT_EQ(drawn.width, expected.width);
    EXPECT_TRUE(drawn.rgb == expected.rgb) << "the picture on the virtual screen differs";
  }
  if (c.where == drawn_on::device || c.through_viewer) {
    // The relay and the viewer show the picture at their next refreshes.
    const std::vector<uint8_t> wanted = kernels::shown_on_device(expected, device_shape);
    std::string wrong = "not read";
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         !wrong.empty() && std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(20ms))
      wrong = kernels::differences(device_bytes(device), wanted, device_shape.stride);
    EXPECT_EQ(wrong, "");
  }
  app.send("x");
  const rt_test::ending end = app.wait_exit();
  EXPECT_TRUE(end.exited && end.status == 0) << app.output();
  EXPECT_EQ(app.output().find("Failed to mmap."), std::string::npos) << app.output();
  EXPECT_EQ(app.output().find("Error"), std::string::npos) << app.output();
}

INSTANTIATE_TEST_SUITE_P(
    pages, large_pages,
    testing::Values(way_case{"on_a_virtual_screen", false, {}, drawn_on::screen},
                    way_case{
                        "relayed", false, {device_mode, "RT_VSCREEN_FIXED=1"}, drawn_on::device},
                    way_case{"through_the_viewer", true, {}, drawn_on::screen}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
