/*
 * Wraps the viewer's picture as a 32-bit screen page and lets the relay's view paint it, with a
 * shadow buffer owned here.
 */
#include "framebuffer_painter.h"

#include <cstddef>

#include "platform/pixel/format.h"

namespace viewer {

// Lines may be padded but not short: 800 pixels of 16 bits need a line_length of at least 1600.
bool paintable(const rt::relay::device_page& device) {
  return rt::pixel::usable(device.format) && device.width > 0 && device.height > 0 &&
         device.line_length >= size_t{device.width} * (device.format.bits_per_pixel / 8);
}

void framebuffer_painter::show(const picture& screen, const rt::relay::device_page& device) {
  if (screen.empty()) return;
  const auto width = static_cast<uint32_t>(screen.width);
  const auto height = static_cast<uint32_t>(screen.height);
  // 0x00RRGGBB words are the 32-bit pixels of a screen with red high.
  const vscreen::picture page{
      width, height, 32, width * 4, reinterpret_cast<const uint8_t*>(screen.rgb.data()), nullptr};
  const size_t bytes = rt::relay::view::shadow_bytes(width, height, 32);
  // The view is built on shadow_'s address, which resize may move, so growing needs a new view; a
  // smaller picture reuses the larger buffer.
  if (shadow_.size() < bytes) {
    shadow_.resize(bytes);
    view_ = rt::relay::view(shadow_.data());  // paints everything
  }
  view_.refresh(page, device);
}

}  // namespace viewer
