// A whole program on a virtual screen: it sets mode 0x103 and draws; the
// shutdown waits for a key, restores the start-up mode and gives back page
// 1, and the screen file still holds the graphic picture.
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "harness/pty_app.h"
#include "screen_fixture.h"

namespace {

using rt_test::pty_app;
using namespace std::chrono_literals;

class ScreenProcess : public rt_test::ScreenTest {};

// What the application drew, as the kept copy must show it.
void expect_the_demo_picture(const vscreen::picture& p) {
  ASSERT_EQ(p.width, 800u);
  ASSERT_EQ(p.height, 600u);
  ASSERT_EQ(p.bits_per_pixel, 8u);
  auto px = [&](int x, int y) { return p.rows[y * p.line_length + x]; };
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(px(24 + (i % 16) * 30 + 14, 24 + (i / 16) * 24 + 11), i) << i;
  }
  EXPECT_EQ(px(0, 0), 7);
  EXPECT_EQ(px(799, 599), 7);
  EXPECT_EQ(px(16, 200), 15);
  EXPECT_EQ(px(785, 210), 32);  // the fan's first line ends at (785, 210)
  EXPECT_EQ(px(700, 210), 32);
  // 0xF00F: four pixels gap, four drawn in colour 15, ...
  for (int x = 24; x < 56; ++x) EXPECT_EQ(px(x, 440), (x - 24) % 8 < 4 ? 0 : 15) << x;
  // The title's "M" (8 x 16 font) at (520, 24): its left column is set.
  int title = 0;
  for (int y = 24; y < 40; ++y) title += px(520, y) == 7;
  EXPECT_GE(title, 8);
  EXPECT_EQ(vscreen::rgb_at(p, 24 + 14, 24 + 11), 0u);
  EXPECT_EQ(vscreen::rgb_at(p, 24 + 14 + 30 * 8, 24 + 48 + 11), 0xFC0000u);  // entry 40
}

TEST_F(ScreenProcess, GraphicPictureOutlivesTheReturnToTheStartUpMode) {
  pty_app app(rt_test::app_path("graphics_screen_demo"), {}, {"FRAMEBUFFER=" + path_});
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  {
    vscreen::reader running(path_.c_str());
    ASSERT_TRUE(running.is_open());
    EXPECT_EQ(running.head().live.xres, 800u);
    EXPECT_EQ(running.head().live.yres_virtual, 1200u);
    EXPECT_EQ(running.head().cmap.red[40], 0xFC00);
    expect_the_demo_picture(running.visible());
  }
  app.drain(300ms);
  vscreen::reader waiting(path_.c_str());
  EXPECT_EQ(waiting.head().live.xres, 800u) << "the mode must stay until a key";
  app.send("x");
  auto end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(app.output().find("Error"), std::string::npos) << app.output();

  vscreen::reader after(path_.c_str());
  ASSERT_TRUE(after.is_open());
  const vscreen::header& h = after.head();
  EXPECT_EQ(h.live.xres, 1280u);
  EXPECT_EQ(h.live.yres, 720u);
  EXPECT_EQ(h.live.yres_virtual, 720u);
  EXPECT_EQ(h.live.bits_per_pixel, 16u);
  expect_the_demo_picture(after.kept());
  for (int i = 0; i < 256; ++i) EXPECT_EQ(h.kept_cmap.green[i], h.cmap.green[i]);
}

#ifdef VSCREEN_PNG
// The PNG tool writes the visible page or the kept copy at its size.
TEST_F(ScreenProcess, PngToolWritesEitherPage) {
  start("320x200x16");
  intr45(0x13);
  intr45(0x112);
  const struct {
    const char* flag;
    uint32_t width, height;
  } cases[] = {{"", 640, 480}, {"--kept", 320, 200}};
  for (const auto& c : cases) {
    const std::string png = path_ + ".png";
    const std::string command = std::string(VSCREEN_PNG) + " " + c.flag + " " + path_ + " " + png;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(png.c_str());
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    auto word = [&](size_t at) {
      return static_cast<uint32_t>(
          static_cast<uint8_t>(bytes[at]) << 24 | static_cast<uint8_t>(bytes[at + 1]) << 16 |
          static_cast<uint8_t>(bytes[at + 2]) << 8 | static_cast<uint8_t>(bytes[at + 3]));
    };
    EXPECT_EQ(word(16), c.width);
    EXPECT_EQ(word(20), c.height);
  }
  const std::string refused =
      std::string(VSCREEN_PNG) + " /nonexistent.vscreen /tmp/x.png 2>/dev/null";
  EXPECT_NE(std::system(refused.c_str()), 0);
}
#endif

}  // namespace
