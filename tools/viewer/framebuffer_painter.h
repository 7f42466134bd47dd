// The viewer's picture on a framebuffer of another size and pixel format,
// painted as the run-time's relay paints a screen, through the same code
// (platform/relay/picture.h): centred, enlarged by the largest whole factor
// that fits or reduced to fit, packed into the device's own channels, black
// around it; after the first show only what changed is painted again.
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"
#include "platform/relay/picture.h"

namespace viewer {

// Whether a device of this geometry can be painted: pixels of 2, 3 or 4
// bytes with every channel inside (rt::pixel::usable), lines that hold the
// width. Its memory must hold height lines of line_length bytes.
bool paintable(const rt::relay::device_page& device);

class framebuffer_painter {
 public:
  void show(const picture& screen, const rt::relay::device_page& device);
  // Someone else drew on the device: the next show paints all of it.
  void repaint() { view_.forget(); }

 private:
  std::vector<uint8_t> shadow_;  // the picture as last painted
  rt::relay::view view_{nullptr};
};

}  // namespace viewer
