// A device that keeps one fixed 32-bit mode, as a KMS driver does: a
// virtual screen with RT_VSCREEN_FIXED=1 stands in for it, its pixels a
// pattern that no picture of a program holds, so that "given back" is
// exact. Programs run on it under a pseudo-terminal.
#pragma once

#include <linux/fb.h>
#include <sys/mman.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "graphics/screen_fixture.h"
#include "harness/pty_app.h"
#include "platform/framebuffer.h"
#include "platform/vscreen_device.h"

namespace rt_test {

inline constexpr uint32_t device_w = 1280, device_h = 800;

class RelayDevice : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    make_device(1);
  }

  // Makes the device file with pages of its fixed mode, page `shown` on
  // display (a device panned down when shown is 1).
  void make_device(uint32_t pages, uint32_t shown = 0) {
    setenv("RT_VSCREEN_MODE", "1280x800x32", 1);
    const int fd = rt::vscreen_device::open(path_.c_str());
    ASSERT_GE(fd, 0);
    fb_var_screeninfo var{};
    ASSERT_EQ(rt::vscreen_device::ioctl(fd, FBIOGET_VSCREENINFO, &var), 0);
    var.yres_virtual = device_h * pages;
    ASSERT_EQ(rt::vscreen_device::ioctl(fd, FBIOPUT_VSCREENINFO, &var), 0);
    var.yoffset = device_h * shown;
    ASSERT_EQ(rt::vscreen_device::ioctl(fd, FBIOPAN_DISPLAY, &var), 0);
    const size_t bytes = size_t{device_w} * device_h * 4 * pages;
    void* m = rt::vscreen_device::map(fd, bytes, nullptr);
    ASSERT_NE(m, MAP_FAILED);
    uint32_t* px = static_cast<uint32_t*>(m);
    for (size_t i = 0; i < bytes / 4; ++i) px[i] = static_cast<uint32_t>(i * 2654435761u) | 1;
    const uint8_t* page = static_cast<uint8_t*>(m) + page_bytes() * shown;
    before_.assign(page, page + page_bytes());
    const size_t lead = rt::fb::lead(fd);
    munmap(static_cast<uint8_t*>(m) - lead, lead + bytes);
    rt::vscreen_device::close(fd);
    shown_ = shown;
  }

  static size_t page_bytes() { return size_t{device_w} * device_h * 4; }

  std::vector<std::string> environment(const char* fallback = nullptr) const {
    // LSAN_OPTIONS: in the sanitizer build, LeakSanitizer's check at the exit
    // of a child forked while the relay thread ran hangs; the other builds
    // ignore it.
    std::vector<std::string> env = {"FRAMEBUFFER=" + path_, "RT_VSCREEN_MODE=1280x800x32",
                                    "RT_VSCREEN_FIXED=1", "LSAN_OPTIONS=detect_leaks=0"};
    if (fallback) env.push_back(std::string("RT_FB_FALLBACK=") + fallback);
    return env;
  }

  // The pixels of the page the device was made to show.
  std::vector<uint8_t> device_pixels() {
    vscreen::reader r(path_.c_str());
    EXPECT_TRUE(r.is_open());
    std::vector<uint8_t> page(page_bytes());
    if (!r.is_open() ||
        !r.read(vscreen::header_bytes + page_bytes() * shown_, page.data(), page.size()))
      return {};
    return page;
  }

  // Polls the device until wrong (what it shows wrongly, empty when right)
  // comes back empty, for up to 20 s of refreshes; the last answer.
  std::string until_shown(const std::function<std::string(const std::vector<uint8_t>&)>& wrong) {
    using namespace std::chrono_literals;
    std::string last = "not read";
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         !last.empty() && std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(20ms)) {
      last = wrong(device_pixels());
    }
    return last;
  }

  std::vector<uint8_t> before_;  // the page shown, before the program
  uint32_t shown_ = 0;
};

// The colour of device pixel (x, y), stored as B, G, R, unused.
inline uint32_t pixel(const std::vector<uint8_t>& d, uint32_t x, uint32_t y) {
  const uint8_t* p = d.data() + (size_t{y} * device_w + x) * 4;
  return (p[0] | p[1] << 8 | p[2] << 16) & 0xFFFFFFu;
}

// A device pixel that must hold a colour.
struct spot {
  uint32_t x, y, rgb;
};

// The spots the device does not show as they must be, one line each.
inline std::string wrong_spots(const std::vector<uint8_t>& d, const std::vector<spot>& spots) {
  std::string wrong;
  for (const spot& s : spots) {
    if (pixel(d, s.x, s.y) != s.rgb) {
      char line[80];
      std::snprintf(line, sizeof line, "(%u, %u): %06x, not %06x\n", s.x, s.y, pixel(d, s.x, s.y),
                    s.rgb);
      wrong += line;
    }
  }
  return wrong;
}

}  // namespace rt_test
