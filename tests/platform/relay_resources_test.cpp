// What the relay leaves to others: the 64 MiB in-memory screen reaches no
// program that the run-time starts (system(), the sound players), and
// the mappings of the device it drew on are gone when it ends, header and
// all (a mapping left or cut short would show on 16 KiB pages).
#include "relay_device.h"

namespace {

using rt_test::pty_app;

class RelayResources : public rt_test::RelayDevice {};

TEST_F(RelayResources, ScreenReachesNoOtherProgramAndTheDeviceIsUnmappedAtTheEnd) {
  pty_app app(rt_test::app_path("graphics_relay_descriptors"), {}, environment());
  ASSERT_TRUE(app.wait_for("listed")) << app.output();
  EXPECT_NE(app.output().find("fd 0 -> "), std::string::npos) << app.output();
  EXPECT_EQ(app.output().find("rt-screen"), std::string::npos)
      << "the in-memory screen reached the shell:\n"
      << app.output();
  app.send("x");
  ASSERT_TRUE(app.wait_for("maps read")) << app.output();
  const rt_test::ending end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(app.output().find("still mapped"), std::string::npos) << app.output();
  EXPECT_TRUE(device_pixels() == before_);
}

}  // namespace
