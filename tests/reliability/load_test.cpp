// Many processes at once: 64 children draw into one virtual screen and end
// with their own numbers; none is lost, none is left as a zombie, and the
// parent ends normally with the screen and terminal restored.
#include <gtest/gtest.h>

#include "harness/pty_app.h"
#include "harness/temp_folder.h"
#include "platform/vscreen_reader.h"

using rt_test::pty_app;
using rt_test::temp_folder;

TEST(Load, SixtyFourChildrenDrawIntoOneScreen) {
  const struct {
    const char* collect;
    const char* shown;
  } cases[] = {
      {"join", "result 0; each once 64; wrong stripes 0; no child left;"},
      {"statuses", "result 0; each once 64; collected 64 bad 0; wrong stripes 0; no child left;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.collect);
    temp_folder folder;
    const std::string vscreen = folder.path("screen.vscreen");
    pty_app app(rt_test::app_path("reliability_load"), {c.collect},
                {"FRAMEBUFFER=" + vscreen, "RT_VSCREEN_MODE=1280x720x16"});
    const auto end = app.wait_exit(std::chrono::seconds(300));
    ASSERT_TRUE(end.exited) << "signal " << end.signal << " " << app.output();
    EXPECT_EQ(end.status, 0);
    EXPECT_NE(app.output().find(c.shown), std::string::npos) << app.output();
    EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
    vscreen::reader r(vscreen.c_str());
    ASSERT_TRUE(r.is_open());
    EXPECT_EQ(r.head().live.xres, 1280u);
    EXPECT_EQ(r.head().live.yres_virtual, 720u);
  }
}
