// Puts a picture onto a framebuffer of another size and pixel format: the
// picture is enlarged by the largest whole factor that fits (or reduced to
// fit), centred, with black around it, and each pixel packed into the
// device's own bit fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "picture.h"

namespace viewer {

struct bit_field {
  int offset = 0;
  int length = 0;
};

struct pixel_format {
  int bits_per_pixel = 32;  // 16, 24 or 32
  bit_field red{16, 8}, green{8, 8}, blue{0, 8};
};

struct surface {
  int width = 0;
  int height = 0;
  size_t line_length = 0;
  pixel_format format;
  std::span<uint8_t> memory;
};

// The pixel value of an RGB colour in the format (channels cut to their length).
uint32_t pack(uint32_t rgb, const pixel_format& format);

// Where the picture lands on the surface and how large it is there.
struct placement {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const placement&) const = default;
};
placement place_centred(int width, int height, int surface_width, int surface_height);

// False when the surface's format or memory cannot hold its geometry.
bool show_centred(const picture& screen, surface& target);

// Keeps a picture shown centred on one surface, redrawing only the surface
// rows whose source rows changed (everything when the placement moves).
class centred_painter {
 public:
  bool show(const picture& screen, surface& target, const changed_rows& changed);
  // Someone else drew on the surface: the next show paints all of it.
  void repaint() { drawn_ = false; }

 private:
  bool drawn_ = false;
  placement placed_;
  picture scaled_;  // the picture at its size on the surface
};

}  // namespace viewer
