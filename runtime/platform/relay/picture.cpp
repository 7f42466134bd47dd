#include "platform/relay/picture.h"

#include <algorithm>
#include <cstring>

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
  const bool same_source = width_ == page.width && height_ == page.height &&
                           bits_ == page.bits_per_pixel &&
                           (bits_ != 8 || same_bytes(page.cmap, &cmap_, sizeof cmap_));
  const bool same_device =
      device_ == dev.pixels && device_width_ == dev.width && device_height_ == dev.height;
  if (!(known_ && same_source && same_device)) {
    redraw_all(page, dev);
    return at_.height;
  }
  uint32_t converted = 0;
  if (still_) {
    converted = refresh_rows(page, dev, still_phase_, still_stride);
    still_phase_ = (still_phase_ + 1) % still_stride;
  }
  if (!still_ || converted) converted += refresh_rows(page, dev, 0, 1);
  still_ = converted == 0;
  return converted;
}

uint32_t view::refresh_rows(const vscreen::picture& page, const device_page& dev, uint32_t first,
                            uint32_t stride) {
  const size_t row_bytes = static_cast<size_t>(at_.width) * (bits_ / 8);
  uint32_t converted = 0;
  for (uint32_t y = first; y < at_.height; y += stride) {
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
  const size_t row_bytes = static_cast<size_t>(at_.width) * bytes;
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
  at_ = place(page.width, page.height, dev.width, dev.height);
  if (bits_ == 8) {
    cmap_ = *page.cmap;
    for (uint32_t i = 0; i < 256; ++i) {
      const uint32_t rgb =
          (cmap_.red[i] >> 8) << 16 | (cmap_.green[i] >> 8) << 8 | cmap_.blue[i] >> 8;
      pixel_of_index_[i] = pack(dev.format, rgb);
    }
  }
  how_ = {pixel_of_index_, dev.format, at_.scale};
  convert_span_ = converter_for(bits_, dev.format.bits_per_pixel);
  // Black around the picture (every format here keeps black as zero
  // bytes); the picture's own pixels are all converted below.
  const size_t device_bytes = dev.format.bits_per_pixel / 8;
  const uint32_t right = at_.x + at_.width * at_.scale, bottom = at_.y + at_.height * at_.scale;
  for (uint32_t y = 0; y < dev.height; ++y) {
    uint8_t* line = dev.pixels + static_cast<size_t>(y) * dev.line_length;
    if (y < at_.y || y >= bottom) {
      std::memset(line, 0, dev.width * device_bytes);
    } else {
      std::memset(line, 0, at_.x * device_bytes);
      std::memset(line + right * device_bytes, 0, (dev.width - right) * device_bytes);
    }
  }
  const size_t row_bytes = static_cast<size_t>(at_.width) * (bits_ / 8);
  for (uint32_t y = 0; y < at_.height; ++y)
    convert(page.rows + static_cast<size_t>(y) * page.line_length, shadow_ + y * row_bytes, dev, y,
            0, at_.width);
  still_ = false;
  known_ = true;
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

}  // namespace rt::relay
