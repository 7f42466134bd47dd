// What the screen tests share: the messages of a refused mode and of a
// mapping that failed, the start-up
// mode of the vfb machine, a report of where two pictures differ and the
// picture a 32-bit device shows of a screen.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kernels/machine.h"
#include "kernels/native_screen.h"

namespace kernels {

inline const std::string refused_mode = "Error setting variable information.";
inline const std::string failed_map = "Failed to mmap.";
inline const std::string vfb_start_mode = "1024x768x16";

// "" when a and b are equal; otherwise how many bytes differ and the first
// of them as a pixel of rows width bytes long.
inline std::string differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                               size_t width) {
  if (a.size() != b.size())
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  size_t count = 0, first = 0;
  for (size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) ++count, first = i;
  if (count == 0) return "";
  return std::to_string(count) + " bytes differ, the first at x " + std::to_string(first % width) +
         " y " + std::to_string(first / width) + ": " + std::to_string(a[first]) + " against " +
         std::to_string(b[first]);
}

// What a 32-bit device with red at bit 16, green at 8 and blue at 0 holds
// when it shows screen enlarged by the largest whole factor that fits,
// centred, black around it: B, G, R and 0 for every pixel.
inline std::vector<uint8_t> shown_on_device(const kernels::native_screen::colours& screen,
                                            const kernels::framebuffer_shape& device) {
  const int factor = std::min(device.width / screen.width, device.height / screen.height);
  const int left = (device.width - screen.width * factor) / 2;
  const int top = (device.height - screen.height * factor) / 2;
  std::vector<uint8_t> memory(device.stride * device.height, 0);
  for (int y = 0; y < screen.height * factor; ++y)
    for (int x = 0; x < screen.width * factor; ++x) {
      const uint32_t rgb = screen.rgb[(y / factor) * screen.width + x / factor];
      uint8_t* at = &memory[(top + y) * device.stride + (left + x) * 4];
      at[0] = static_cast<uint8_t>(rgb), at[1] = static_cast<uint8_t>(rgb >> 8);
      at[2] = static_cast<uint8_t>(rgb >> 16);
    }
  return memory;
}

}  // namespace kernels
