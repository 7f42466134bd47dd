// Which event devices the held-key state reads, on a stand-in input folder:
// regular state files stand in for keyboards (16 bytes of held keys), and
// /dev/null, which answers no capability request, for a device that is no
// keyboard (a power button, a CEC input, a mouse).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "platform/keyboard_device.h"
#include "runtime.h"

namespace {

constexpr int32_t w_bit = 1 << 19, space_bit = 1 << 30, right_shift_bit = 1 << 0;

std::string held(std::initializer_list<int> codes) {
  std::string bitmap(17, '\0');
  for (int k : codes) bitmap[k / 8] = static_cast<char>(bitmap[k / 8] | 1 << (k % 8));
  return bitmap;
}

class KeyboardTree : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_fd_ = dseg.kdfd;
    setenv("RT_INPUT_DIR", tree_.path("").c_str(), 1);
    unsetenv("RT_KEYBOARD");
  }
  void TearDown() override {
    if (dseg.kdfd >= 0) close(dseg.kdfd);
    dseg.kdfd = saved_fd_;
    unsetenv("RT_INPUT_DIR");
    unsetenv("RT_KEYBOARD");
    std::memset(dseg.keys, 0, sizeof dseg.keys);
  }
  void not_a_keyboard(const std::string& name) {
    ASSERT_EQ(symlink("/dev/null", tree_.path(name).c_str()), 0);
  }
  // The key bits of intr93 after start-up opened the keyboards.
  int32_t keys_after_start() {
    std::memset(dseg.keys, 0, sizeof dseg.keys);
    dseg.kdfd = rt::open_keyboards();
    return intr93() & ~0xF0;  // without the lock flags of the test's terminal
  }

  rt_test::temp_folder tree_;
  int saved_fd_ = -1;
};

TEST_F(KeyboardTree, KeyboardsAfterOtherDevicesAreFoundAndMerged) {
  not_a_keyboard("event0");           // first, as the CEC inputs of a Pi 4 are
  tree_.write("event1", held({17}));  // W
  not_a_keyboard("event2");
  tree_.write("event4", held({57, 54}));  // after a gap: Space, right Shift
  EXPECT_EQ(keys_after_start(), w_bit | space_bit | right_shift_bit);
  // Both keyboards are read again at every call.
  tree_.write("event1", held({}));
  EXPECT_EQ(intr93() & ~0xF0, space_bit | right_shift_bit);
}

// Event numbers are not bounded: a keyboard plugged in after many others
// is still found, after the lower numbers.
TEST_F(KeyboardTree, EveryEventNumberIsLookedAt) {
  not_a_keyboard("event0");
  tree_.write("event100", held({57}));  // Space
  tree_.write("event64", held({17}));   // W, the first keyboard
  tree_.write("event7x", held({54}));   // no event device's name
  tree_.write("event", held({54}));
  EXPECT_EQ(keys_after_start(), w_bit | space_bit);
}

TEST_F(KeyboardTree, EventZeroIsKeptWhenItIsAKeyboard) {
  tree_.write("event0", held({17}));
  not_a_keyboard("event1");
  EXPECT_EQ(keys_after_start(), w_bit);
}

TEST_F(KeyboardTree, WithoutAnyKeyboardEventZeroIsOpenedAsBefore) {
  not_a_keyboard("event0");
  not_a_keyboard("event1");
  EXPECT_EQ(keys_after_start(), 0);
  EXPECT_GE(dseg.kdfd, 0);
}

TEST_F(KeyboardTree, TheNamedDeviceIsTheOnlyOne) {
  tree_.write("event0", held({17}));
  tree_.write("chosen", held({57}));
  setenv("RT_KEYBOARD", tree_.path("chosen").c_str(), 1);
  EXPECT_EQ(keys_after_start(), space_bit);
}

}  // namespace
