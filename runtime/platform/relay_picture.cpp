/*
 * Shows a screen page on a device page in the device's pixel format, enlarged by a whole factor
 * and centred. The view keeps a shadow copy of the visible rows, and refresh converts only the
 * span of each row that differs from it. When the size, depth, colour map or device page has
 * changed, redraw_all starts afresh. Both paths copy page bytes into the shadow first, and convert
 * then draws from that copy.
 */
#include "platform/relay_picture.h"

#include <algorithm>
#include <cstring>

namespace rt::relay {
namespace {

// The limit of 8 bits keeps the shift by 8 - length in lane from wrapping below zero.
bool fits(const channel& c, uint32_t bits) {
  return c.length >= 1 && c.length <= 8 && c.offset + c.length <= bits;
}

// Keeps the top bits of an 8-bit intensity: 255 in a 5-bit channel at offset 11 becomes 31 << 11,
// or 0xF800.
uint32_t lane(uint32_t intensity, const channel& c) {
  return (intensity >> (8 - c.length)) << c.offset;
}

// Stores a device pixel of 2, 3 or 4 bytes, lowest byte first.
void store(uint8_t* at, uint32_t pixel, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(pixel >> (8 * i));
}

}  // namespace

bool usable(const device_format& f) {
  const uint32_t bits = f.bits_per_pixel;
  return (bits == 16 || bits == 24 || bits == 32) && fits(f.red, bits) && fits(f.green, bits) &&
         fits(f.blue, bits);
}

uint32_t pack(const device_format& f, uint32_t rgb) {
  return lane(rgb >> 16 & 0xFF, f.red) | lane(rgb >> 8 & 0xFF, f.green) | lane(rgb & 0xFF, f.blue);
}

// A 320x200 page on a 1024x768 device gets scale 3 and starts at (32, 84). A page larger than the
// device keeps scale 1 and is cropped at its right and bottom, not shrunk.
placement place(uint32_t width, uint32_t height, uint32_t device_width, uint32_t device_height) {
  uint32_t scale = 1;
  if (width && height) scale = std::max(1u, std::min(device_width / width, device_height / height));
  placement p{};
  p.scale = scale;
  p.width = std::min(width, device_width / scale);
  p.height = std::min(height, device_height / scale);
  p.x = (device_width - p.width * scale) / 2;
  p.y = (device_height - p.height * scale) / 2;
  return p;
}

uint32_t view::refresh(const vscreen::picture& page, const device_page& dev) {
  // A new colour map changes the picture without changing a byte of the page, so the row compare
  // below would miss it.
  const bool same_source = width_ == page.width && height_ == page.height &&
                           bits_ == page.bits_per_pixel &&
                           (bits_ != 8 || std::memcmp(page.cmap, &cmap_, sizeof cmap_) == 0);
  const bool same_device =
      device_ == dev.pixels && device_width_ == dev.width && device_height_ == dev.height;
  if (!(known_ && same_source && same_device)) {
    redraw_all(page, dev);
    return at_.height;
  }
  const uint32_t bytes = bits_ / 8;
  const size_t row_bytes = static_cast<size_t>(at_.width) * bytes;
  uint32_t converted = 0;
  for (uint32_t y = 0; y < at_.height; ++y) {
    const uint8_t* now = page.rows + static_cast<size_t>(y) * page.line_length;
    uint8_t* was = shadow_ + y * row_bytes;
    if (std::memcmp(now, was, row_bytes) == 0) continue;
    // Other processes draw meanwhile: the row may be equal again by now, so
    // each scan stays inside it. The device gets the shadow's copy, never a
    // second read of the page: a pixel that changes after it was copied then
    // differs from the shadow, and the next refresh converts it again.
    size_t first = 0, last = row_bytes;
    while (first < row_bytes && now[first] == was[first]) ++first;
    if (first == row_bytes) continue;
    while (last > first + 1 && now[last - 1] == was[last - 1]) --last;
    // Widens the byte span to whole pixels: at 16 bits, a change in byte 5 alone gives from 2 and
    // to 3.
    const uint32_t from = static_cast<uint32_t>(first / bytes);
    const uint32_t to = static_cast<uint32_t>((last + bytes - 1) / bytes);
    std::memcpy(was + from * bytes, now + from * bytes, (to - from) * bytes);
    convert(page, was, dev, y, from, to);
    ++converted;
  }
  return converted;
}

void view::redraw_all(const vscreen::picture& page, const device_page& dev) {
  width_ = page.width;
  height_ = page.height;
  bits_ = page.bits_per_pixel;
  device_ = dev.pixels;
  device_width_ = dev.width;
  device_height_ = dev.height;
  at_ = place(page.width, page.height, dev.width, dev.height);
  if (bits_ == 8) {
    // The table is built from the view's copy, so it matches the map that refresh compares with
    // later.
    cmap_ = *page.cmap;
    for (uint32_t i = 0; i < 256; ++i) {
      const uint32_t rgb =
          (cmap_.red[i] >> 8) << 16 | (cmap_.green[i] >> 8) << 8 | cmap_.blue[i] >> 8;
      pixel_of_index_[i] = pack(dev.format, rgb);
    }
  }
  // Black around the picture: every format here keeps black as zero bytes.
  const size_t device_row = static_cast<size_t>(dev.width) * (dev.format.bits_per_pixel / 8);
  // Cleared row by row, because line_length may be larger than the visible row.
  for (uint32_t y = 0; y < dev.height; ++y)
    std::memset(dev.pixels + static_cast<size_t>(y) * dev.line_length, 0, device_row);
  const size_t row_bytes = static_cast<size_t>(at_.width) * (bits_ / 8);
  for (uint32_t y = 0; y < at_.height; ++y) {
    uint8_t* copy = shadow_ + y * row_bytes;
    std::memcpy(copy, page.rows + static_cast<size_t>(y) * page.line_length, row_bytes);
    convert(page, copy, dev, y, 0, at_.width);
  }
  known_ = true;
}

// Draws source pixels from up to but not including to; src is the start of the shadow row, not of
// the span. With scale 3 and at_.x 32, from 10 starts at device column 62.
void view::convert(const vscreen::picture& page, const uint8_t* src, const device_page& dev,
                   uint32_t row, uint32_t from, uint32_t to) {
  const uint32_t bytes = dev.format.bits_per_pixel / 8, scale = at_.scale;
  uint8_t* first = dev.pixels + static_cast<size_t>(at_.y + row * scale) * dev.line_length +
                   static_cast<size_t>(at_.x + from * scale) * bytes;
  // A picture of one row, so that rgb_at can read the tightly packed shadow at y 0.
  const vscreen::picture copied{at_.width, 1, bits_, at_.width * (bits_ / 8), src, page.cmap};
  uint8_t* out = first;
  for (uint32_t x = from; x < to; ++x) {
    const uint32_t pixel =
        bits_ == 8 ? pixel_of_index_[src[x]] : pack(dev.format, rgb_at(copied, x, 0));
    for (uint32_t k = 0; k < scale; ++k, out += bytes) store(out, pixel, bytes);
  }
  const size_t span = static_cast<size_t>(to - from) * scale * bytes;
  // The remaining scale - 1 device rows repeat the first one, so each pixel is converted once.
  for (uint32_t k = 1; k < scale; ++k)
    std::memcpy(first + static_cast<size_t>(k) * dev.line_length, first, span);
}

}  // namespace rt::relay
