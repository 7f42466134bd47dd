// The keyboard state word, with the event device and the terminal's lock
// flags replaced by a keyboard the test holds down.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

#include "console_stdio.h"
#include "platform/keyboard_device.h"
#include "runtime.h"

namespace {

// The fake keyboard: which keys are down, the lock flags, and whether the
// event device answers at all.
uint8_t held_bitmap[16];
uint8_t lock_flags;
bool device_answers;

bool fake_keys(int32_t, uint8_t (&keys)[16]) {
  if (!device_answers) return false;
  std::memcpy(keys, held_bitmap, sizeof held_bitmap);
  return true;
}

bool fake_flags(uint8_t& flags) {
  flags = lock_flags;
  return true;
}

class KeyboardState : public console_test::ConsoleStdio {
 protected:
  void SetUp() override {
    ConsoleStdio::SetUp();
    rt::read_held_keys = fake_keys;
    rt::read_keyboard_flags = fake_flags;
    std::memset(dseg.keys, 0, sizeof dseg.keys);
    device_answers = true;
  }
  void TearDown() override {
    rt::read_held_keys = rt::system_held_keys;
    rt::read_keyboard_flags = rt::system_keyboard_flags;
    ConsoleStdio::TearDown();
  }

  int32_t state_with(std::initializer_list<int> codes, uint8_t flags) {
    std::memset(held_bitmap, 0, sizeof held_bitmap);
    for (int k : codes) held_bitmap[k / 8] |= static_cast<uint8_t>(1u << (k % 8));
    lock_flags = flags;
    return intr93();
  }
};

struct state_case {
  const char* name;
  std::initializer_list<int> held;  // Linux key codes
  uint8_t flags;
  uint32_t expected;
};

TEST_F(KeyboardState, HeldKeysAndLockFlags) {
  const state_case cases[] = {
      {"nothing", {}, 0, 0},
      {"left Shift, W, Caps Lock", {42, 17}, 4, 524354},
      {"right Shift", {54}, 0, 1u << 0},
      {"either Ctrl", {29}, 0, 1u << 2},
      {"both Ctrl", {29, 97}, 0, 1u << 2},
      {"right Alt", {100}, 0, 1u << 3},
      {"left Alt", {56}, 0, 1u << 3},
      {"Scroll and Num Lock", {}, 3, 0x30},
      {"only four flag bits", {}, 0xFF, 0xF0},
      {"cursor keys right down left up", {106, 108, 105, 103}, 0, 0xF00},
      {"cursor up", {103}, 0, 1u << 11},
      {"L K J I", {38, 37, 36, 23}, 0, 0xF000},
      {"J", {36}, 0, 1u << 14},
      {"D S A W", {32, 31, 30, 17}, 0, 0xF0000},
      {"S", {31}, 0, 1u << 17},
      {"Space", {57}, 0, 1u << 30},
      {"Esc makes the word negative", {1}, 0, 1u << 31},
      {"keys without a bit", {2, 16, 28, 58, 102, 127}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<uint32_t>(state_with(c.held, c.flags)), c.expected);
  }
}

TEST_F(KeyboardState, FailedDeviceReadKeepsTheLastBitmap) {
  state_with({17, 57}, 0);
  device_answers = false;
  EXPECT_EQ(static_cast<uint32_t>(state_with({}, 0)), (1u << 19) | (1u << 30));
  EXPECT_EQ(dseg.keys[17 / 8], 1u << (17 % 8));
}

TEST_F(KeyboardState, SystemReadersWithoutAKeyboardGiveZero) {
  // Standard input is a pipe (no keyboard flags), the event device a file.
  rt::read_held_keys = rt::system_held_keys;
  rt::read_keyboard_flags = rt::system_keyboard_flags;
  const int saved_fd = dseg.kdfd;
  dseg.kdfd = open("/dev/null", O_RDONLY);
  dseg.keys[0] = 0x02;  // Esc from an earlier read stays
  EXPECT_EQ(static_cast<uint32_t>(intr93()), 1u << 31);
  close(dseg.kdfd);
  dseg.kdfd = -1;
  dseg.keys[0] = 0;
  EXPECT_EQ(intr93(), 0);
  dseg.kdfd = saved_fd;
}

}  // namespace
