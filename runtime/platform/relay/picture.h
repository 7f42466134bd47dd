// The relay's picture work, apart from any device: where a screen of one
// mode lies on a device of another (centred, enlarged by a whole factor
// when it fits twice or more), and one refresh that converts only the
// rows and columns that changed since the last one.
//
// Changes are found by comparing words of the page with the copy of what
// the device shows. A picture that did not change at the last refresh is
// still: then each refresh compares one row in still_stride, in turn, and
// all of them once it finds a change there. A change of still_stride rows
// or more is shown at the next refresh, a smaller one within still_stride.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/relay/pixels.h"
#include "platform/vscreen_colour.h"

namespace rt::relay {

// The source rectangle shown (from its top-left, cropped when it does not
// fit) and its place on the device: top-left corner and whole-number scale.
struct placement {
  uint32_t scale, x, y;    // device pixel of source pixel (0, 0)
  uint32_t width, height;  // source pixels shown
};
placement place(uint32_t width, uint32_t height, uint32_t device_width, uint32_t device_height);

// The device's memory as the relay draws it.
struct device_page {
  uint8_t* pixels;
  uint32_t width, height, line_length;
  device_format format;
};

// What the device shows of a source page: the source pixels last
// converted, so that the next refresh finds what changed. Its memory is
// the caller's: at least shadow_bytes of the largest source page.
class view {
 public:
  explicit view(uint8_t* shadow) : shadow_(shadow) {}

  static size_t shadow_bytes(uint32_t width, uint32_t height, uint32_t bits_per_pixel) {
    return static_cast<size_t>(width) * height * (bits_per_pixel / 8);
  }

  static constexpr uint32_t still_stride = 3;

  // Shows page on dev: the whole device after a change of source mode,
  // colour map or device (or after forget), otherwise only the changed
  // spans of each row. Returns the number of source rows converted.
  uint32_t refresh(const vscreen::picture& page, const device_page& dev);

  // The next refresh redraws everything (the device was drawn by others).
  void forget() { known_ = false; }

 private:
  void redraw_all(const vscreen::picture& page, const device_page& dev);
  // Compares rows first, first + stride, ... and converts what changed;
  // returns the number of rows converted.
  uint32_t refresh_rows(const vscreen::picture& page, const device_page& dev, uint32_t first,
                        uint32_t stride);
  bool refresh_row(const uint8_t* now, uint8_t* was, const device_page& dev, uint32_t row);
  // Copies pixels [from, to) of source row `row` into the shadow's row
  // `was` and shows that copy on the device.
  void convert(const uint8_t* now, uint8_t* was, const device_page& dev, uint32_t row,
               uint32_t from, uint32_t to);

  uint8_t* shadow_;
  bool known_ = false;
  // What the shadow and the device hold.
  uint32_t width_ = 0, height_ = 0, bits_ = 0;
  uint8_t* device_ = nullptr;
  uint32_t device_width_ = 0, device_height_ = 0;
  alignas(4) vscreen::colour_map cmap_{};
  uint32_t pixel_of_index_[256] = {};  // device pixels of the 8-bit colours
  placement at_{};
  conversion how_{};
  span_converter convert_span_ = nullptr;
  bool still_ = false;
  uint32_t still_phase_ = 0;  // the first row that the next still refresh compares
};

}  // namespace rt::relay
