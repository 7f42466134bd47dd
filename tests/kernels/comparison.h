// What the screen tests share: the message of a refused mode, the start-up
// mode of the vfb machine, and a report of where two pictures differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kernels {

inline const std::string refused_mode = "Error setting variable information.";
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

}  // namespace kernels
