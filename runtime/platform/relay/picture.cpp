#include "platform/relay/picture.h"

#include <algorithm>
#include <cstring>

#include "platform/pixel/reduce.h"
#include "platform/relay/words.h"

namespace rt::relay {
namespace {

bool word_aligned(const void* a, const void* b) {
  return ((reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b)) & 3) == 0;
}

bool same_bytes(const void* a, const void* b, size_t n) {
  if (!word_aligned(a, b) || n % 4) return std::memcmp(a, b, n) == 0;
  return same_words(static_cast<const uint32_t*>(a), static_cast<const uint32_t*>(b), n / 4) ==
         n / 4;
}

// The bytes [first, last) of [from, to) from the first that differs to the
// last; empty (first == last) when none does.
struct byte_span {
  size_t first, last;
};
byte_span changed_bytes(const uint8_t* now, const uint8_t* was, size_t from, size_t to) {
  // Other processes draw meanwhile: the bytes may be equal again by now,
  // so each scan stays inside [from, to).
  size_t first = from, last = to;
  while (first < to && now[first] == was[first]) ++first;
  if (first == to) return {to, to};
  while (last > first + 1 && now[last - 1] == was[last - 1]) --last;
  return {first, last};
}

}  // namespace

uint32_t view::refresh(const vscreen::picture& page, const device_page& dev) {
  const bool same_source = width_ == page.width && height_ == page.height &&
                           bits_ == page.bits_per_pixel &&
                           (bits_ != 8 || same_bytes(page.cmap, &cmap_, sizeof cmap_));
  const bool same_device =
      device_ == dev.pixels && device_width_ == dev.width && device_height_ == dev.height;
  if (!(known_ && same_source && same_device)) {
    if (known_reduced_ && same_source && same_device) return refresh_reduced(page, dev);
    redraw_all(page, dev);
    return height_;
  }
  const size_t row_bytes = static_cast<size_t>(width_) * (bits_ / 8);
  uint32_t converted = 0;
  for (uint32_t y = 0; y < height_; ++y) {
    converted += refresh_row(page.rows + static_cast<size_t>(y) * page.line_length,
                             shadow_ + y * row_bytes, dev, y);
  }
  return converted;
}

// The device gets the shadow's copy, never a second read of the page: a
// pixel that changes after it was copied then differs from the shadow, and
// the next refresh converts it again.
bool view::refresh_row(const uint8_t* now, uint8_t* was, const device_page& dev, uint32_t row) {
  const uint32_t bytes = bits_ / 8;
  const size_t row_bytes = static_cast<size_t>(width_) * bytes;
  // Bytes [first, last) of the row as the source pixels they touch.
  const auto show = [&](size_t first, size_t last) {
    convert(now, was, dev, row, static_cast<uint32_t>(first / bytes),
            static_cast<uint32_t>((last + bytes - 1) / bytes));
  };
  size_t words = 0;
  bool changed = false;
  if (word_aligned(now, was)) {
    // Each run of differing words is shown. The run takes at least one
    // word, which may be equal again by now, so that the walk moves on.
    const auto* a = reinterpret_cast<const uint32_t*>(now);
    const auto* b = reinterpret_cast<const uint32_t*>(was);
    words = row_bytes / 4;
    size_t i = same_words(a, b, words);
    while (i < words) {
      const size_t end = i + 1 + other_words(a + i + 1, b + i + 1, words - i - 1);
      // Only the pixels of the bytes that differ, from the first to the last.
      const byte_span run = changed_bytes(now, was, 4 * i, 4 * end);
      if (run.first != run.last) {
        show(run.first, run.last);
        changed = true;
      }
      i = end + same_words(a + end, b + end, words - end);
    }
  }
  // The bytes after the last whole word, or all of an unaligned row.
  const byte_span rest = changed_bytes(now, was, 4 * words, row_bytes);
  if (rest.first != rest.last) {
    show(rest.first, rest.last);
    changed = true;
  }
  return changed;
}

void view::redraw_all(const vscreen::picture& page, const device_page& dev) {
  width_ = page.width;
  height_ = page.height;
  bits_ = page.bits_per_pixel;
  device_ = dev.pixels;
  device_width_ = dev.width;
  device_height_ = dev.height;
  at_ = pixel::place(page.width, page.height, dev.width, dev.height);
  if (bits_ == 8) {
    cmap_ = *page.cmap;
    pixel::pack_map(dev.format, cmap_, pixel_of_index_);
  }
  how_ = {pixel_of_index_, dev.format, at_.scale};
  convert_span_ = converter_for(bits_, dev.format.bits_per_pixel);
  // Black around the picture (every format here keeps black as zero
  // bytes); the picture's own pixels are all converted below.
  const size_t device_bytes = dev.format.bits_per_pixel / 8;
  const uint32_t right = at_.x + at_.width, bottom = at_.y + at_.height;
  for (uint32_t y = 0; y < dev.height; ++y) {
    uint8_t* line = dev.pixels + static_cast<size_t>(y) * dev.line_length;
    if (y < at_.y || y >= bottom) {
      std::memset(line, 0, dev.width * device_bytes);
    } else {
      std::memset(line, 0, at_.x * device_bytes);
      std::memset(line + right * device_bytes, 0, (dev.width - right) * device_bytes);
    }
  }
  const size_t row_bytes = static_cast<size_t>(width_) * (bits_ / 8);
  if (!at_.scale) {
    for (uint32_t y = 0; y < height_; ++y)
      std::memcpy(shadow_ + y * row_bytes, page.rows + static_cast<size_t>(y) * page.line_length,
                  row_bytes);
    reduce(dev, {0, at_.height}, {0, at_.width});
  } else {
    for (uint32_t y = 0; y < height_; ++y)
      convert(page.rows + static_cast<size_t>(y) * page.line_length, shadow_ + y * row_bytes, dev,
              y, 0, width_);
  }
  known_ = at_.scale != 0;
  known_reduced_ = !known_;
}

void view::convert(const uint8_t* now, uint8_t* was, const device_page& dev, uint32_t row,
                   uint32_t from, uint32_t to) {
  const uint32_t bytes = bits_ / 8, device_bytes = dev.format.bits_per_pixel / 8, scale = at_.scale;
  std::memcpy(was + from * bytes, now + from * bytes, (to - from) * bytes);
  uint8_t* first = dev.pixels + static_cast<size_t>(at_.y + row * scale) * dev.line_length +
                   static_cast<size_t>(at_.x + from * scale) * device_bytes;
  convert_span_(was + from * bytes, to - from, first, how_);
  const size_t span = static_cast<size_t>(to - from) * scale * device_bytes;
  for (uint32_t k = 1; k < scale; ++k)
    std::memcpy(first + static_cast<size_t>(k) * dev.line_length, first, span);
}

// A reduced picture takes this path of its own, away from the relay's usual
// one: each device pixel is a mean of several rows, so a changed row is
// found by its bytes, copied, and the device pixels over it worked out again
// from the shadow (whose other rows are what the device shows).
uint32_t view::refresh_reduced(const vscreen::picture& page, const device_page& dev) {
  const uint32_t bytes = bits_ / 8;
  const size_t row_bytes = static_cast<size_t>(width_) * bytes;
  uint32_t converted = 0;
  for (uint32_t y = 0; y < height_; ++y) {
    const uint8_t* now = page.rows + static_cast<size_t>(y) * page.line_length;
    uint8_t* was = shadow_ + y * row_bytes;
    if (same_bytes(now, was, row_bytes)) continue;  // word by word, as the usual path
    const byte_span run = changed_bytes(now, was, 0, row_bytes);
    if (run.first == run.last) continue;
    const auto from = static_cast<uint32_t>(run.first / bytes);
    const auto to = static_cast<uint32_t>((run.last + bytes - 1) / bytes);
    std::memcpy(was + from * bytes, now + from * bytes, (to - from) * bytes);
    reduce(dev, pixel::covering({y, y + 1}, height_, at_.height),
           pixel::covering({from, to}, width_, at_.width));
    ++converted;
  }
  return converted;
}

void view::reduce(const device_page& dev, pixel::span rows, pixel::span columns) {
  const vscreen::picture shown{width_, height_, bits_, width_ * (bits_ / 8), shadow_, &cmap_};
  pixel::reduce(shown, {dev.pixels, dev.line_length, dev.format, at_}, rows, columns);
}

}  // namespace rt::relay
