// A mode larger than the device, relayed: reduced to the largest size of
// its shape that fits (1280 x 1024 as 1000 x 800 on the 1280 x 800
// device), centred, each device pixel the mean of those it covers, so that
// its edges stay on the screen.
#include "relay_device.h"

namespace {

using rt_test::pty_app;

class RelayReduced : public rt_test::RelayDevice {};

// graphics_large_mode's white (0xFC) lines as the device must show them:
// at 140 the first column alone, at 1139 the last column beside the black
// one before it (half), at row 799 the last row beside the one above it.
std::string wrong_in(const std::vector<uint8_t>& d) {
  return rt_test::wrong_spots(d, {
                                     {139, 400, 0},         // black around the picture
                                     {140, 400, 0xFCFCFC},  // the first column
                                     {141, 400, 0},
                                     {1139, 400, 0x7E7E7E},  // the last column, half
                                     {1140, 400, 0},
                                     {640, 798, 0},
                                     {640, 799, 0x7E7E7E},   // the last row, half
                                     {1139, 799, 0xBDBDBD},  // three of four white
                                 });
}

TEST_F(RelayReduced, AModeLargerThanTheDeviceIsReducedNotCut) {
  pty_app app(rt_test::app_path("graphics_large_mode"), {}, environment());
  ASSERT_TRUE(app.wait_for("drawn")) << app.output();
  EXPECT_EQ(until_shown(wrong_in), "");
  EXPECT_EQ(app.output().find("Error"), std::string::npos) << app.output();
  app.send("x");
  const rt_test::ending end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_TRUE(device_pixels() == before_);
}

}  // namespace
