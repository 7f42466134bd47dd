// Every wake of the relay thread is seen, also one sent in the gap between
// the thread's read of the wake word and its sleep: graphics_relay_wake
// holds the thread in that gap until the wake has been sent. A lost wake
// leaves a child's mode unshown, or the owner's end hanging in the join
// with the device not given back.
#include "relay_device.h"

namespace {

using rt_test::pty_app;
using namespace std::chrono_literals;

class RelayWake : public rt_test::RelayDevice {
 protected:
  std::vector<std::string> wake_from(const char* from) const {
    std::vector<std::string> env = environment();
    env.push_back(std::string("WAKE_FROM=") + from);
    return env;
  }

  void expect_ended_with_the_device_back(pty_app& app) {
    app.send("x");
    const rt_test::ending end = app.wait_exit(30s);
    EXPECT_TRUE(end.exited) << "killed by signal " << end.signal << " (a hang in the end?)";
    EXPECT_EQ(end.status, 0);
    EXPECT_TRUE(device_pixels() == before_) << "the device was not given back";
  }
};

// 0x13's red line along row 10, enlarged four times over the whole device.
std::string wrong_red_line(const std::vector<uint8_t>& d) {
  return rt_test::wrong_spots(
      d, {{0, 40, 0xFC0000}, {640, 41, 0xFC0000}, {1279, 43, 0xFC0000}, {0, 44, 0}, {0, 39, 0}});
}

TEST_F(RelayWake, ChildsModeSetWakesTheThreadAboutToSleep) {
  pty_app app(rt_test::app_path("graphics_relay_wake"), {}, wake_from("child"));
  ASSERT_TRUE(app.wait_for("joined")) << app.output();
  EXPECT_NE(app.output().find("child drawn"), std::string::npos) << app.output();
  EXPECT_EQ(until_shown(wrong_red_line), "") << "the child's mode set did not wake the relay";
  expect_ended_with_the_device_back(app);
}

TEST_F(RelayWake, OwnersEndWakesTheThreadAboutToSleep) {
  pty_app app(rt_test::app_path("graphics_relay_wake"), {}, wake_from("end"));
  ASSERT_TRUE(app.wait_for("joined")) << app.output();
  EXPECT_NE(app.output().find("held"), std::string::npos) << app.output();
  expect_ended_with_the_device_back(app);
}

}  // namespace
