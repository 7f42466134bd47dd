#include "platform/keyboard_device.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/device_open.h"
#include "platform/paths.h"

namespace rt {
namespace {

bool is_regular_file(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// The first keyboard found in the input folder, -1 before or without one.
int32_t first_keyboard = -1;

// The flags byte of the state file named by RT_KEYBOARD, opened for each
// read so that a file made anew under the same name is seen; without the
// name, of the state file that stands first in the input folder. The
// system's event device is never asked: it keeps no flags.
bool state_file_flags(uint8_t& byte) {
  const char* named = std::getenv("RT_KEYBOARD");
  if (!(named && *named)) {
    return first_keyboard >= 0 && is_regular_file(first_keyboard) &&
           pread(first_keyboard, &byte, 1, keyboard_file_flags_at) == 1;
  }
  const int fd = open(named, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  const bool read = is_regular_file(fd) && pread(fd, &byte, 1, keyboard_file_flags_at) == 1;
  close(fd);
  return read;
}

constexpr uint8_t letter_keys[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

bool has_bit(const uint8_t* bits, unsigned n) { return (bits[n / 8] >> (n % 8)) & 1; }

}  // namespace

// A keyboard reports key events for every letter (from its capability
// bits); power buttons, lid switches, CEC inputs and mice do not.
bool is_keyboard(int fd) {
  if (is_regular_file(fd)) return true;
  uint8_t types[EV_MAX / 8 + 1] = {};
  uint8_t keys[KEY_MAX / 8 + 1] = {};
  return ioctl(fd, EVIOCGBIT(0, sizeof types), types) >= 0 && has_bit(types, EV_KEY) &&
         ioctl(fd, EVIOCGBIT(EV_KEY, sizeof keys), keys) >= 0 && has_every_letter_key(keys);
}

namespace {

// The keyboards after the first, whose held keys join the first one's.
constexpr int most_keyboards = 8;
int32_t more_keyboards[most_keyboards];
int more_count = 0;

bool read_bitmap(int32_t fd, uint8_t (&bitmap)[16]) {
  return ioctl(fd, EVIOCGKEY(sizeof bitmap), bitmap) >= 0 ||
         (is_regular_file(fd) && pread(fd, bitmap, sizeof bitmap, 0) == sizeof bitmap);
}

}  // namespace

// Event numbers may leave gaps.
std::vector<std::string> event_device_paths() {
  std::vector<std::pair<unsigned long, std::string>> found;
  DIR* folder = opendir(input_folder());
  if (!folder) return {};
  constexpr char prefix[] = "event";
  constexpr size_t prefix_length = sizeof prefix - 1;
  // readdir64: a 32-bit build's readdir fails on the 64-bit positions of
  // some file systems' folders.
  while (const dirent64* entry = readdir64(folder)) {
    const char* digits = entry->d_name + prefix_length;
    if (std::strncmp(entry->d_name, prefix, prefix_length) != 0 || *digits == '\0' ||
        std::strspn(digits, "0123456789") != std::strlen(digits) || std::strlen(digits) > 9) {
      continue;
    }
    found.emplace_back(std::strtoul(digits, nullptr, 10),
                       std::string(input_folder()) + "/" + entry->d_name);
  }
  closedir(folder);
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& device : found) paths.push_back(std::move(device.second));
  return paths;
}

bool has_every_letter_key(const uint8_t* key_bits) {
  for (uint8_t code : letter_keys)
    if (!has_bit(key_bits, code)) return false;
  return true;
}

static_assert(EVIOCGKEY(16) == 0x80104518u);
static_assert(KDGKBLED == 19300);

int32_t open_keyboards() {
  const char* named = std::getenv("RT_KEYBOARD");
  if (named && *named) return open_device(named, O_RDONLY);
  for (int i = 0; i < more_count; ++i) close(more_keyboards[i]);
  first_keyboard = -1;
  more_count = 0;
  for (const std::string& path : event_device_paths()) {
    const int fd = open_device(path.c_str(), O_RDONLY);
    if (fd < 0) continue;
    if (!is_keyboard(fd) || (first_keyboard >= 0 && more_count == most_keyboards)) {
      close(fd);
    } else if (first_keyboard < 0) {
      first_keyboard = fd;
    } else {
      more_keyboards[more_count++] = fd;
    }
  }
  if (first_keyboard >= 0) return first_keyboard;
  return open_device((std::string(input_folder()) + "/event0").c_str(), O_RDONLY);
}

bool system_held_keys(int32_t fd, uint8_t (&keys)[16]) {
  uint8_t merged[16] = {};
  bool read = read_bitmap(fd, merged);
  for (int i = 0; fd >= 0 && fd == first_keyboard && i < more_count; ++i) {
    uint8_t bitmap[16] = {};
    if (!read_bitmap(more_keyboards[i], bitmap)) continue;
    read = true;
    for (int b = 0; b < 16; ++b) merged[b] |= bitmap[b];
  }
  if (!read) return false;
  std::memcpy(keys, merged, sizeof merged);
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
