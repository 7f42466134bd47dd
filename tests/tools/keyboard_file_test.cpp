// A regular file standing in for the keyboard event device: the held keys
// and lock flags a viewer writes there reach the keyboard state word.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/keyboard_device.h"
#include "runtime.h"

namespace {

class KeyboardFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/keyboard-file-XXXXXX";
    fd_ = mkstemp(name);
    ASSERT_GE(fd_, 0);
    path_ = name;
    setenv("RT_KEYBOARD", path_.c_str(), 1);
    saved_kdfd_ = dseg.kdfd;
    dseg.kdfd = fd_;
    std::memset(dseg.keys, 0, sizeof dseg.keys);
  }
  void TearDown() override {
    dseg.kdfd = saved_kdfd_;
    std::memset(dseg.keys, 0, sizeof dseg.keys);
    unsetenv("RT_KEYBOARD");
    close(fd_);
    unlink(path_.c_str());
  }
  // Writes the state file as the viewer does: bitmap, then the flags byte.
  void hold(const std::vector<int>& codes, uint8_t flags) {
    uint8_t state[17] = {};
    for (int c : codes) state[c / 8] |= static_cast<uint8_t>(1u << (c % 8));
    state[16] = flags;
    ASSERT_EQ(pwrite(fd_, state, sizeof state, 0), 17);
  }

  int fd_ = -1;
  int saved_kdfd_ = -1;
  std::string path_;
};

TEST_F(KeyboardFile, HeldKeysAndLocksReachTheStateWord) {
  uint8_t console_flags = 0;
  if (ioctl(0, KDGKBLED, &console_flags) == 0) GTEST_SKIP() << "standard input is a console";
  struct {
    const char* name;
    std::vector<int> held;
    uint8_t flags;
    uint32_t expected;
  } const cases[] = {
      {"left Shift, W, Caps Lock", {42, 17}, 4, 524354},
      {"nothing", {}, 0, 0},
      {"Esc and Space, Num Lock", {1, 57}, 2, (1u << 31) | (1u << 30) | (1u << 5)},
      {"cursor keys", {106, 108, 105, 103}, 0, 0xF00},
      {"both Ctrl and Alt keys", {29, 97, 56, 100}, 1, (1u << 2) | (1u << 3) | (1u << 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hold(c.held, c.flags);
    EXPECT_EQ(static_cast<uint32_t>(intr93()), c.expected);
  }
}

TEST_F(KeyboardFile, ShortFileReadsAsNoAnswer) {
  hold({17}, 0);
  intr93();
  ASSERT_EQ(ftruncate(fd_, 8), 0);  // a file too short for a bitmap keeps the last one
  uint8_t keys[16] = {};
  EXPECT_FALSE(rt::system_held_keys(fd_, keys));
  uint8_t flags = 9;
  EXPECT_FALSE(rt::system_keyboard_flags(flags));
  EXPECT_EQ(flags, 9);
  EXPECT_EQ(static_cast<uint32_t>(intr93()), 1u << 19);
}

TEST_F(KeyboardFile, DevicesThatAreNoFilesStillGiveNothing) {
  const int null = open("/dev/null", O_RDONLY);
  uint8_t keys[16] = {};
  EXPECT_FALSE(rt::system_held_keys(null, keys));
  close(null);
  setenv("RT_KEYBOARD", "/dev/null", 1);
  uint8_t flags = 0;
  EXPECT_FALSE(rt::system_keyboard_flags(flags));
}

}  // namespace
