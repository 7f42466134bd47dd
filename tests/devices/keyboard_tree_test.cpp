// Which event devices the held-key state reads, on a stand-in input folder:
// regular state files stand in for keyboards (16 bytes of held keys), and
// /dev/null, which answers no capability request, for a device that is no
// keyboard (a power button, a CEC input, a mouse).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/kd.h>
#include <stdlib.h>
#include <sys/ioctl.h>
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

// More keyboards than the table of extra keyboards holds: the first nine
// are merged, the rest are left out, and nothing is written past the table.
TEST_F(KeyboardTree, KeyboardsBeyondTheTableAreLeftOut) {
  for (int n = 0; n < 12; ++n) tree_.write("event" + std::to_string(n), held({2 + n}));
  dseg.kdfd = rt::open_keyboards();
  uint8_t keys[16] = {};
  ASSERT_TRUE(rt::read_held_keys(dseg.kdfd, keys));
  std::string merged(reinterpret_cast<const char*>(keys), sizeof keys);
  EXPECT_EQ(merged, held({2, 3, 4, 5, 6, 7, 8, 9, 10}).substr(0, 16));
}

// An event device is a keyboard only when it reports all 26 letters (a TV
// remote through CEC reports a few, a power button none).
TEST(KeyboardCapability, EveryLetterMakesAKeyboard) {
  constexpr int letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                               49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  const struct {
    const char* what;
    int first, end;  // letters[first] to letters[end - 1]
    bool keyboard;
  } cases[] = {
      {"all 26", 0, 26, true}, {"all but A", 1, 26, false}, {"all but Z", 0, 25, false},
      {"only A", 0, 1, false}, {"none", 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    uint8_t bits[96] = {};
    bits[0] = 0xFE;  // Esc and the digits, which every case has
    for (int i = c.first; i < c.end; ++i) bits[letters[i] / 8] |= 1 << (letters[i] % 8);
    EXPECT_EQ(rt::has_every_letter_key(bits), c.keyboard);
  }
}

// The lock flags come from the state file that the input folder holds
// first (byte 16), as its held keys do; the system's event0, which keeps
// no flags, is never opened for them.
TEST_F(KeyboardTree, LockFlagsComeFromTheFoldersStateFile) {
  not_a_keyboard("event0");
  std::string state = held({17});
  state[rt::keyboard_file_flags_at] = 4;  // Caps Lock
  tree_.write("event2", state);
  keys_after_start();
  uint8_t flags = 0;
  if (ioctl(0, KDGKBLED, &flags) == 0) GTEST_SKIP() << "standard input is a console";
  ASSERT_TRUE(rt::system_keyboard_flags(flags));
  EXPECT_EQ(flags, 4);
}

}  // namespace
