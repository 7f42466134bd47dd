// The mode route on stand-in devices, in-process: how often a mode set
// reaches the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/screen_fixture.h"
#include "runtime.h"

namespace {

class ModeRoute : public rt_test::ScreenTest {};

// A device that takes the mode in another layout (rows padded, another
// depth) where the relay cannot show it either (8-bit device pixels, or
// the fallback off) has its mode set once: the mode stays as the device
// took it, without an undo and a second set. The virtual screen counts
// every change of mode, pan and colour map; the 32-bit modes asked for
// load no colour map.
TEST_F(ModeRoute, AnInexactModeTheRelayCannotTakeIsSetOnce) {
  const struct {
    const char* what;
    const char* startup;
    std::vector<const char*> settings;
    uint32_t bits;
  } cases[] = {
      {"8-bit device, padded rows", "1280x800x8", {"RT_VSCREEN_PAD=64"}, 32},
      {"16 bits for 32, the fallback off",
       "1280x800x16",
       {"RT_VSCREEN_DEPTH=16", "RT_FB_FALLBACK=0"},
       16},
      {"padded rows, the fallback off",
       "1280x800x32",
       {"RT_VSCREEN_PAD=64", "RT_FB_FALLBACK=0"},
       32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove(path_.c_str());
    std::vector<std::string> names;
    for (const std::string setting : c.settings) {
      names.push_back(setting.substr(0, setting.find('=')));
      setenv(names.back().c_str(), setting.substr(setting.find('=') + 1).c_str(), 1);
    }
    start(c.startup);
    const uint32_t generation = device().generation;
    const std::string out = rt_test::stdout_of([] { intr84(800, 600, 32); });
    for (const std::string& name : names) unsetenv(name.c_str());
    EXPECT_EQ(out.find("Error"), std::string::npos) << out;
    const vscreen::header h = device();
    EXPECT_EQ(h.generation - generation, 1u) << "mode sets on the device";
    EXPECT_EQ(h.live.xres, 800u);
    EXPECT_EQ(h.live.bits_per_pixel, c.bits);
    EXPECT_NE(dseg.framebuf, nullptr);
  }
}

}  // namespace
