// Block stores: the screen clear, the image copy and the memory fills and
// copies the application may call directly.
#include <algorithm>
#include <cstring>
#include <cwchar>

#include "graphics/graphics.h"
#include "graphics/screen.h"
#include "runtime.h"

static_assert(sizeof(wchar_t) == 4);

namespace rt {
namespace {

// Stores units one by one up to a 16-byte boundary, then whole 16-byte
// blocks, then the rest; memcpy keeps every store well-defined at any
// alignment and compiles to plain stores.
template <typename Unit>
void fill_units(void* address, Unit value, int32_t count) {
  if (count <= 0) return;
  auto* p = static_cast<uint8_t*>(address);
  size_t n = static_cast<size_t>(count);
  for (; n && (reinterpret_cast<uintptr_t>(p) & 15); --n, p += sizeof(Unit)) {
    std::memcpy(p, &value, sizeof(Unit));
  }
  constexpr size_t per_block = 16 / sizeof(Unit);
  Unit block[per_block];
  std::fill(block, block + per_block, value);
  for (; n >= 4 * per_block; n -= 4 * per_block, p += 64) {
    std::memcpy(p, block, 16);
    std::memcpy(p + 16, block, 16);
    std::memcpy(p + 32, block, 16);
    std::memcpy(p + 48, block, 16);
  }
  for (; n >= per_block; n -= per_block, p += 16) std::memcpy(p, block, 16);
  for (; n; --n, p += sizeof(Unit)) std::memcpy(p, &value, sizeof(Unit));
}

// Copies count bytes to framebuf + offset, keeping only what lies inside
// the drawable area.
void store_clipped(int64_t offset, const uint8_t* source, int64_t count) {
  const int64_t limit = static_cast<int64_t>(drawable_bytes());
  const int64_t from = std::max<int64_t>(offset, 0), to = std::min(offset + count, limit);
  if (from < to) std::memcpy(dseg.framebuf + from, source + (from - offset), to - from);
}

}  // namespace

// The C library's wide-character fill stores 32-bit units (wchar_t is 32
// bits on Linux) with the machine's widest stores.
void fillwords(void* address, uint32_t value, int32_t count) {
  if (count > 0) {
    wmemset(static_cast<wchar_t*>(address), static_cast<wchar_t>(value),
            static_cast<size_t>(count));
  }
}

void fillhalfwords(void* address, uint32_t value, int32_t count) {
  fill_units<uint16_t>(address, static_cast<uint16_t>(value), count);
}

}  // namespace rt

extern "C" {

void intr40() {
  dseg.penx = 0;
  dseg.peny = 0;
  if (!dseg.framebuf) return;
  const int64_t row = static_cast<int64_t>(static_cast<uint32_t>(dseg.scrwidth)) *
                      rt::bytes_per_pixel(dseg.scrdepth);
  const int64_t stride = dseg.bytesPerLine, rows = std::max(dseg.scrheight, 0);
  const int64_t limit = static_cast<int64_t>(rt::drawable_bytes());
  if (stride == row) {
    std::memset(dseg.framebuf, 0, static_cast<size_t>(std::min(rows * row, limit)));
    return;
  }
  for (int64_t y = 0; y < rows; ++y) {
    const int64_t at = y * stride;
    if (at < 0 || at >= limit) break;
    std::memset(dseg.framebuf + at, 0, static_cast<size_t>(std::min(row, limit - at)));
  }
}

void intr81(int32_t x, int32_t y, int32_t width, int32_t height, const void* source,
            int32_t /*ignored*/) {
  const int64_t s = rt::bytes_per_pixel(dseg.scrdepth);
  dseg.image = static_cast<const uint8_t*>(source);
  dseg.imagehi = height;
  if (!dseg.framebuf || !source || width <= 0 || height <= 0) return;
  const int64_t row = width * s;
  const auto* src = static_cast<const uint8_t*>(source);
  for (int64_t r = 0; r < height; ++r) {
    const int64_t at = ((y + r) * dseg.scrwidth + x) * s;
    rt::store_clipped(at, src + r * row, row);
  }
}

void intr100(void* destination, const void* source, int32_t count) {
  if (count > 0) std::memmove(destination, source, static_cast<size_t>(count));
}

void intr101(void* address, int32_t value, int32_t count) {
  if (count > 0) std::memset(address, value & 0xFF, static_cast<size_t>(count));
}

}  // extern "C"
