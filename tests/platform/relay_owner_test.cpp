// One relay for the modes of every process: the process that owns the
// terminal shows the one in-memory screen on the device and gives the
// device back when it ends, whichever process set the mode and however
// that process ended. Several processes setting modes at once on that
// screen work as they do on a device that takes their modes.
#include <signal.h>
#include <sys/file.h>

#include <cstdlib>

#include "platform/framebuffer.h"
#include "relay_device.h"

namespace {

using rt_test::pty_app;
using namespace std::chrono_literals;

class RelayOwner : public rt_test::RelayDevice {
 protected:
  std::vector<std::string> child_first(const char* parent = nullptr) const {
    std::vector<std::string> env = environment();
    env.push_back("CHILD_FIRST=1");
    if (parent) env.push_back(std::string("PARENT=") + parent);
    return env;
  }

  // Ends the application that waits for `keys` keys, and expects the
  // device back as it was.
  void expect_given_back(pty_app& app, int keys) {
    for (int i = 0; i < keys; ++i) {
      app.drain(50ms);
      app.send("x");
    }
    const rt_test::ending end = app.wait_exit();
    EXPECT_TRUE(end.exited) << "signal " << end.signal;
    EXPECT_EQ(end.status, 0);
    EXPECT_EQ(app.output().find("Error"), std::string::npos) << app.output();
    EXPECT_TRUE(device_pixels() == before_) << "the device was not given back";
    std::this_thread::sleep_for(100ms);  // nothing draws on after the end
    EXPECT_TRUE(device_pixels() == before_) << "the device was drawn on after the end";
  }
};

// graphics_child_mode's child picture: 640 x 480, centred, a red line on row 10.
std::string wrong_child_picture(const std::vector<uint8_t>& d) {
  constexpr uint32_t x0 = (rt_test::device_w - 640) / 2, y0 = (rt_test::device_h - 480) / 2;
  return rt_test::wrong_spots(d, {{x0, y0 + 10, 0xFC0000},
                                  {x0 + 320, y0 + 10, 0xFC0000},
                                  {x0 + 639, y0 + 10, 0xFC0000},
                                  {x0, y0 + 11, 0},
                                  {x0 - 1, y0 + 10, 0}});
}

// Its parent's picture: 320 x 200 enlarged four times, a blue line on row 5.
std::string wrong_parent_picture(const std::vector<uint8_t>& d) {
  return rt_test::wrong_spots(d, {{0, 20, 0x0000A8},
                                  {640, 22, 0x0000A8},
                                  {1279, 23, 0x0000A8},
                                  {0, 24, 0},
                                  {640, 170, 0}});  // where the child's line was
}

pid_t child_of(pty_app& app) {
  EXPECT_TRUE(app.wait_for("drawn by ")) << app.output();
  app.drain(50ms);
  const size_t at = app.output().find("drawn by ");
  return at == std::string::npos ? -1 : std::atoi(app.output().c_str() + at + 9);
}

// The child's mode is the only one: the parent's shutdown gives the device
// back also when the child ended by a signal, which skips every restore
// (ScreenRelay has the child that ends on a key).
TEST_F(RelayOwner, ChildsOnlyModeIsGivenBackWhenTheChildDiesOfASignal) {
  for (int ending : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(ending));
    make_device(1);
    pty_app app(rt_test::app_path("graphics_child_mode"), {}, child_first());
    const pid_t child = child_of(app);
    ASSERT_GT(child, 0);
    EXPECT_EQ(until_shown(wrong_child_picture), "");
    kill(child, ending);
    ASSERT_TRUE(app.wait_for("joined")) << app.output();
    expect_given_back(app, 0);
  }
}

// The parent ends while the child that set the only mode still runs.
TEST_F(RelayOwner, ParentThatEndsFirstGivesTheChildsModeBack) {
  pty_app app(rt_test::app_path("graphics_child_mode"), {}, child_first("leaves"));
  ASSERT_GT(child_of(app), 0);
  EXPECT_EQ(until_shown(wrong_child_picture), "");
  expect_given_back(app, 1);
}

// The parent sets a mode while the child's is shown: one relay shows the
// one screen, now in the parent's mode, and no other relay draws the
// child's picture in turns with it or leaves it behind at the end.
TEST_F(RelayOwner, ParentsModeWhileAChildsIsShownIsTheOneShown) {
  pty_app app(rt_test::app_path("graphics_child_mode"), {}, child_first("sets"));
  ASSERT_TRUE(app.wait_for("parent drawn")) << app.output();
  EXPECT_EQ(until_shown(wrong_parent_picture), "");
  for (int i = 0; i < 10; ++i) {
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(wrong_parent_picture(device_pixels()), "") << "look " << i;
  }
  app.send("x");  // the child ends
  ASSERT_TRUE(app.wait_for("joined")) << app.output();
  expect_given_back(app, 1);  // the shutdown's key
}

// Nine children set 200 modes each, all at once, of three sizes: no mode
// set fails, although each child's mapping may come after another's
// smaller mode.
TEST_F(RelayOwner, ChildrenSettingModesAtOnceAllSucceed) {
  std::vector<std::string> env = environment();
  env.push_back("MODES=0x13,0x101,0x103");
  pty_app app(rt_test::app_path("graphics_mode_storm"), {}, env);
  ASSERT_TRUE(app.wait_for("joined", 120s)) << app.output();
  EXPECT_EQ(app.output().find("Failed"), std::string::npos) << app.output();
  expect_given_back(app, 1);
}

// A child's mode set on the in-memory screen waits while the parent holds
// the screen's lock, as the parent does in the middle of its own mode set:
// a child that drew on the parent's descriptor would share its lock.
TEST_F(RelayOwner, ChildsModeSetWaitsForTheParentsLock) {
  pty_app app(rt_test::app_path("graphics_child_lock"), {}, environment());
  ASSERT_TRUE(app.wait_for("joined")) << app.output();
  EXPECT_NE(app.output().find("child waited"), std::string::npos) << app.output();
  EXPECT_EQ(app.output().find("joined before"), std::string::npos) << app.output();
  expect_given_back(app, 1);
}

// Each process opens the in-memory screen anew, so that the lock one
// holds over a mode change keeps the others out: an inherited descriptor
// shares its lock with the parent's.
TEST(InMemoryScreen, EachOpeningHasALockOfItsOwn) {
  const int file = rt::vscreen_device::memory_file();
  ASSERT_GE(file, 0);
  const int a = rt::vscreen_device::open_memory(file), b = rt::vscreen_device::open_memory(file);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_EQ(flock(a, LOCK_EX | LOCK_NB), 0);
  EXPECT_NE(flock(b, LOCK_EX | LOCK_NB), 0) << "both descriptors share one lock";
  flock(a, LOCK_UN);
  rt::vscreen_device::close(a);
  rt::vscreen_device::close(b);
  close(file);
}

// A process maps the mode it set after another process set a smaller one:
// the in-memory screen has the room, and offers no more than that.
TEST(InMemoryScreen, MapsAllItsRoomWhateverTheMode) {
  const int file = rt::vscreen_device::memory_file();
  ASSERT_GE(file, 0);
  const int fd = rt::vscreen_device::open_memory(file);
  ASSERT_GE(fd, 0);
  void* all = rt::vscreen_device::map(fd, vscreen::pixel_capacity, nullptr);
  EXPECT_NE(all, MAP_FAILED);
  const size_t lead = rt::fb::lead(fd);
  if (all != MAP_FAILED) munmap(static_cast<uint8_t*>(all) - lead, lead + vscreen::pixel_capacity);
  EXPECT_EQ(rt::vscreen_device::map(fd, size_t{vscreen::pixel_capacity} + 1, nullptr), MAP_FAILED);
  rt::vscreen_device::close(fd);
  close(file);
}

}  // namespace
