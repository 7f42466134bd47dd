#include "platform/keyboard_device.h"

#include <fcntl.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/paths.h"

namespace rt {
namespace {

bool is_regular_file(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// The flags byte of the state file named by RT_KEYBOARD, opened for each
// read so that a file made anew under the same name is seen.
bool state_file_flags(uint8_t& byte) {
  const int fd = open(keyboard_event_path(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const bool read = is_regular_file(fd) && pread(fd, &byte, 1, keyboard_file_flags_at) == 1;
  close(fd);
  return read;
}

}  // namespace

static_assert(EVIOCGKEY(16) == 0x80104518u);
static_assert(KDGKBLED == 19300);

bool system_held_keys(int32_t fd, uint8_t (&keys)[16]) {
  uint8_t bitmap[16] = {};
  if (ioctl(fd, EVIOCGKEY(sizeof bitmap), bitmap) < 0 &&
      !(is_regular_file(fd) && pread(fd, bitmap, sizeof bitmap, 0) == sizeof bitmap))
    return false;
  std::memcpy(keys, bitmap, sizeof bitmap);
  return true;
}

bool system_keyboard_flags(uint8_t& flags) {
  uint8_t byte = 0;
  if (ioctl(0, KDGKBLED, &byte) != 0 && !state_file_flags(byte)) return false;
  flags = byte;
  return true;
}

bool (*read_held_keys)(int32_t, uint8_t (&)[16]) = system_held_keys;
bool (*read_keyboard_flags)(uint8_t&) = system_keyboard_flags;

}  // namespace rt
