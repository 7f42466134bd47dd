// Virtual screens that stand in for devices which take a mode but not in
// the layout the run-time draws: red at bit 0, padded rows, another depth.
// Each begins in a 1280 x 800 start-up mode whose pixels hold a pattern
// that no picture of a program holds, so that a test can tell whether the
// device got them back.
#pragma once

#include <stdlib.h>
#include <sys/mman.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/vscreen_device.h"
#include "platform/vscreen_reader.h"

namespace rt_test {

struct stand_in {
  const char* name;
  const char* mode;                   // its start-up mode, RT_VSCREEN_MODE
  std::vector<const char*> settings;  // NAME=value
};
inline void PrintTo(const stand_in& s, std::ostream* out) { *out << s.name; }

inline const std::vector<stand_in>& stand_ins() {
  static const std::vector<stand_in> all = {
      {"bgr32", "1280x800x32", {"RT_VSCREEN_ORDER=bgr", "RT_VSCREEN_DEPTH=32"}},
      {"bgr24", "1280x800x24", {"RT_VSCREEN_ORDER=bgr", "RT_VSCREEN_DEPTH=24"}},
      {"bgr565", "1280x800x16", {"RT_VSCREEN_ORDER=bgr", "RT_VSCREEN_DEPTH=16"}},
      {"padded", "1280x800x32", {"RT_VSCREEN_PAD=64"}},
      {"depth16", "1280x800x16", {"RT_VSCREEN_DEPTH=16"}},
  };
  return all;
}

inline constexpr uint32_t stand_in_width = 1280, stand_in_height = 800;

// The program's environment on the stand-in at path.
inline std::vector<std::string> stand_in_environment(const std::string& path, const stand_in& s) {
  std::vector<std::string> env = {"FRAMEBUFFER=" + path, std::string("RT_VSCREEN_MODE=") + s.mode,
                                  // LeakSanitizer hangs at the exit of a child
                                  // forked while the relay thread runs.
                                  "LSAN_OPTIONS=detect_leaks=0"};
  env.insert(env.end(), s.settings.begin(), s.settings.end());
  return env;
}

// The live pixels of the screen file at path, as another program reads them.
inline std::vector<uint8_t> live_pixels(const std::string& path) {
  vscreen::reader r(path.c_str());
  if (!r.is_open()) return {};
  std::vector<uint8_t> pixels(vscreen::live_bytes(r.head().live));
  if (!r.read(vscreen::header_bytes, pixels.data(), pixels.size())) return {};
  return pixels;
}

// Makes the stand-in's file at path, its pixels the pattern; returns them.
inline std::vector<uint8_t> make_stand_in(const std::string& path, const stand_in& s) {
  std::vector<std::string> names;
  for (const char* setting : s.settings) {
    const std::string text = setting;
    names.push_back(text.substr(0, text.find('=')));
    setenv(names.back().c_str(), text.substr(text.find('=') + 1).c_str(), 1);
  }
  setenv("RT_VSCREEN_MODE", s.mode, 1);
  const int fd = rt::vscreen_device::open(path.c_str());
  for (const std::string& name : names) unsetenv(name.c_str());
  unsetenv("RT_VSCREEN_MODE");
  if (fd < 0) return {};
  std::vector<uint8_t> pattern;
  {
    vscreen::reader r(path.c_str());
    pattern.resize(r.is_open() ? vscreen::live_bytes(r.head().live) : 0);
  }
  void* m = pattern.empty() ? MAP_FAILED : rt::vscreen_device::map(fd, pattern.size(), nullptr);
  if (m != MAP_FAILED) {
    uint8_t* px = static_cast<uint8_t*>(m);
    for (size_t i = 0; i < pattern.size(); ++i)
      px[i] = pattern[i] = static_cast<uint8_t>((i * 2654435761u) >> 13 | 1);
    munmap(m, pattern.size());
  }
  rt::vscreen_device::close(fd);
  return m == MAP_FAILED ? std::vector<uint8_t>{} : pattern;
}

// The colour a device of this many bits per pixel shows for 0xRRGGBB: the
// top five or six bits of each channel in 16 bits.
inline uint32_t shown_as(uint32_t rgb, uint32_t bits_per_pixel) {
  if (bits_per_pixel != 16) return rgb;
  const uint32_t v = (rgb >> 19 & 31) << 11 | (rgb >> 10 & 63) << 5 | (rgb >> 3 & 31);
  const uint8_t px[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  return vscreen::colour_of(px, 16, vscreen::red_high);
}

// The part of the device's page shown where a width x height picture
// lies centred (the relay's place for a picture less than twice as small).
inline vscreen::picture centred(const vscreen::picture& device, uint32_t width, uint32_t height) {
  vscreen::picture p = device;
  if (device.width < width || device.height < height) return vscreen::picture{};
  const uint32_t x = (device.width - width) / 2, y = (device.height - height) / 2;
  p.rows += size_t{y} * device.line_length + size_t{x} * (device.bits_per_pixel / 8);
  p.width = width;
  p.height = height;
  return p;
}

// Counts the device pixels outside the centred picture that are not black.
inline size_t lit_around(const vscreen::picture& device, uint32_t width, uint32_t height) {
  const uint32_t x0 = (device.width - width) / 2, y0 = (device.height - height) / 2;
  size_t lit = 0;
  for (uint32_t y = 0; y < device.height; ++y)
    for (uint32_t x = 0; x < device.width; ++x)
      if ((x < x0 || x >= x0 + width || y < y0 || y >= y0 + height) &&
          vscreen::rgb_at(device, x, y) != 0)
        ++lit;
  return lit;
}

}  // namespace rt_test
