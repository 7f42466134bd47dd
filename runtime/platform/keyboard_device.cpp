#include "platform/keyboard_device.h"

#include <linux/input.h>
#include <linux/kd.h>
#include <sys/ioctl.h>

#include <cstring>

namespace rt {

static_assert(EVIOCGKEY(16) == 0x80104518u);
static_assert(KDGKBLED == 19300);

bool system_held_keys(int32_t fd, uint8_t (&keys)[16]) {
  uint8_t bitmap[16] = {};
  if (ioctl(fd, EVIOCGKEY(sizeof bitmap), bitmap) < 0) return false;
  std::memcpy(keys, bitmap, sizeof bitmap);
  return true;
}

bool system_keyboard_flags(uint8_t& flags) {
  uint8_t byte = 0;
  if (ioctl(0, KDGKBLED, &byte) != 0) return false;
  flags = byte;
  return true;
}

bool (*read_held_keys)(int32_t, uint8_t (&)[16]) = system_held_keys;
bool (*read_keyboard_flags)(uint8_t&) = system_keyboard_flags;

}  // namespace rt
