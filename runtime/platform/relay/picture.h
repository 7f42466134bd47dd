// The relay's picture work, apart from any device: a screen of one mode
// placed on a device of another (pixel/placement.h), and one refresh that
// converts only the rows and columns that changed since the last one.
//
// Changes are found by comparing every row of the page with the copy of
// what the device shows, word by word, at every refresh: a change made
// before a refresh begins is on the device when it ends, whatever its
// shape or motion. (Comparing only some rows of a still picture aliases
// with a line that moves in step with the refreshes, which then never
// shows.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pixel/format.h"
#include "platform/pixel/placement.h"
#include "platform/relay/pixels.h"
#include "platform/vscreen_colour.h"

namespace rt::relay {

// The device's memory as the relay draws it.
struct device_page {
  uint8_t* pixels;
  uint32_t width, height, line_length;
  pixel::format format;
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

  // Shows page on dev: the whole device after a change of source mode,
  // colour map or device (or after forget), otherwise only the changed
  // spans of each row. Returns the number of source rows converted.
  uint32_t refresh(const vscreen::picture& page, const device_page& dev);

  // The next refresh redraws everything (the device was drawn by others).
  void forget() { known_ = known_reduced_ = false; }

 private:
  void redraw_all(const vscreen::picture& page, const device_page& dev);
  bool refresh_row(const uint8_t* now, uint8_t* was, const device_page& dev, uint32_t row);
  // The refresh of a picture reduced to fit the device.
  uint32_t refresh_reduced(const vscreen::picture& page, const device_page& dev);
  // Works out device pixels [rows) x [columns) of the reduced picture
  // again, from the shadow.
  void reduce(const device_page& dev, pixel::span rows, pixel::span columns);
  // Copies pixels [from, to) of source row `row` into the shadow's row
  // `was` and shows that copy on the device.
  void convert(const uint8_t* now, uint8_t* was, const device_page& dev, uint32_t row,
               uint32_t from, uint32_t to);

  uint8_t* shadow_;
  // The device shows the shadow's picture at a whole scale, or reduced to
  // fit (apart, so that the usual refresh tests one flag).
  bool known_ = false, known_reduced_ = false;
  // What the shadow and the device hold.
  uint32_t width_ = 0, height_ = 0, bits_ = 0;
  uint8_t* device_ = nullptr;
  uint32_t device_width_ = 0, device_height_ = 0;
  alignas(4) vscreen::colour_map cmap_{};
  uint32_t pixel_of_index_[256] = {};  // device pixels of the 8-bit colours
  pixel::placement at_{};
  conversion how_{};
  span_converter convert_span_ = nullptr;
};

}  // namespace rt::relay
