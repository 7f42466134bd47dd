#include "platform/pixel/placement.h"

#include <algorithm>

namespace rt::pixel {

extent fit_inside(uint32_t width, uint32_t height, uint32_t room_width, uint32_t room_height) {
  // room_width / width against room_height / height, without rounding.
  if (uint64_t{room_width} * height <= uint64_t{room_height} * width)
    return {room_width,
            std::max<uint32_t>(1, static_cast<uint32_t>(uint64_t{height} * room_width / width))};
  return {std::max<uint32_t>(1, static_cast<uint32_t>(uint64_t{width} * room_height / height)),
          room_height};
}

placement place(uint32_t width, uint32_t height, uint32_t device_width, uint32_t device_height) {
  placement p{0, 0, 0, 0, 1};
  if (!width || !height || !device_width || !device_height) return p;
  p.scale = std::min(device_width / width, device_height / height);
  if (p.scale) {
    p.width = width * p.scale;
    p.height = height * p.scale;
  } else {
    const extent e = fit_inside(width, height, device_width, device_height);
    p.width = e.width;
    p.height = e.height;
  }
  p.x = (device_width - p.width) / 2;
  p.y = (device_height - p.height) / 2;
  return p;
}

span covered(uint32_t i, uint32_t in, uint32_t out) {
  const auto first = static_cast<uint32_t>(uint64_t{i} * in / out);
  return {first, std::max(first + 1, static_cast<uint32_t>(uint64_t{i + 1} * in / out))};
}

span covering(span from, uint32_t in, uint32_t out) {
  // Device pixel i covers [i * in / out, (i + 1) * in / out): the first
  // that reaches past picture pixel p is the last whose start is <= p.
  const auto last_over = [&](uint32_t p) {
    return static_cast<uint32_t>((uint64_t{p + 1} * out + in - 1) / in - 1);
  };
  return {last_over(from.first), last_over(from.end - 1) + 1};
}

}  // namespace rt::pixel
