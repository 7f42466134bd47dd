// The virtual screen file: what a framebuffer device holds, in a file that
// every process maps. Header-only so that tools (the PNG writer, a viewer)
// see the same layout the run-time writes, and refuse the same files;
// docs/vscreen.md describes it.
//
// Layout (all numbers little-endian 32-bit words unless noted):
//   0            header (struct header below), padded to header_bytes
//   header_bytes live pixels: line_length x yres_virtual bytes, room for
//                pixel_capacity bytes
//   header_bytes + pixel_capacity
//                kept copy: the page that was visible before the last mode
//                change, kept.line_length x kept.yres bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/vscreen_colour.h"

namespace rt::vscreen {

inline constexpr char magic[8] = {'R', 'T', 'V', 'S', 'C', 'R', 'N', '1'};
inline constexpr uint32_t version = 1;
inline constexpr uint32_t header_bytes = 4096;
inline constexpr uint32_t pixel_capacity = 64u << 20;  // the largest mode's pixels

// The geometry of a screen, as the variable and fixed screen records of a
// framebuffer device give it.
struct geometry {
  uint32_t xres, yres;                  // visible size in pixels
  uint32_t xres_virtual, yres_virtual;  // size of the drawing memory in pixels
  uint32_t xoffset, yoffset;            // top-left pixel shown (pan offset)
  uint32_t bits_per_pixel;              // 8, 16, 24 or 32
  uint32_t line_length;                 // bytes per row of the drawing memory
};

struct header {
  char magic[8];
  uint32_t version;
  uint32_t header_bytes;    // where the live pixels start (not always a page multiple)
  uint32_t pixel_capacity;  // bytes reserved for the live pixels
  uint32_t generation;      // counts changes of geometry, pan offset and colour map
  uint32_t vblank;          // the vertical blank reached by the last wait
  uint32_t kept_valid;      // 1 when the kept copy holds a picture
  geometry live;            // the mode last set
  geometry kept;            // the kept copy's mode (its offsets are 0)
  colour_map cmap;          // the device's colour map
  colour_map kept_cmap;     // the colour map that went with the kept copy
  uint32_t live_order;      // channel_order of the live pixels
  uint32_t kept_order;      // channel_order of the kept copy
};
static_assert(sizeof(geometry) == 32);
static_assert(offsetof(header, live) == 32);
static_assert(offsetof(header, kept) == 64);
static_assert(offsetof(header, cmap) == 96);
static_assert(offsetof(header, kept_cmap) == 96 + 1536);
static_assert(offsetof(header, live_order) == 96 + 2 * 1536);
static_assert(sizeof(header) <= header_bytes);

inline uint64_t live_bytes(const geometry& g) {
  return static_cast<uint64_t>(g.line_length) * g.yres_virtual;
}
inline uint64_t page_bytes(const geometry& g) {
  return static_cast<uint64_t>(g.line_length) * g.yres;
}
inline uint64_t kept_offset(const header& h) {
  return static_cast<uint64_t>(h.header_bytes) + h.pixel_capacity;
}
inline uint64_t file_bytes(const header& h) {
  return kept_offset(h) + (h.kept_valid ? page_bytes(h.kept) : 0);
}

inline bool known_depth(uint32_t bits) {
  return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Whether a geometry is a mode whose drawing memory takes at most room
// bytes and holds its visible page. Products of two 32-bit words in 64
// bits: nothing a file claims can overflow.
inline bool fits(const geometry& g, uint64_t room) {
  const uint64_t bytes = g.bits_per_pixel / 8;
  return known_depth(g.bits_per_pixel) && g.xres > 0 && g.yres > 0 && g.xres <= g.xres_virtual &&
         g.yres <= g.yres_virtual && g.xres_virtual * bytes <= g.line_length &&
         uint64_t{g.xoffset} + g.xres <= g.xres_virtual &&
         uint64_t{g.yoffset} + g.yres <= g.yres_virtual && live_bytes(g) <= room;
}

// Whether a header read from a file of file_size bytes describes a virtual
// screen that the file holds whole: every field within the format's
// limits, the live mode inside the pixel room, the kept copy (if any)
// inside the file. Readers and the run-time refuse anything else.
inline bool valid(const header& h, uint64_t file_size) {
  return std::memcmp(h.magic, magic, sizeof magic) == 0 && h.version == version &&
         h.header_bytes == header_bytes && h.pixel_capacity <= pixel_capacity &&
         fits(h.live, h.pixel_capacity) && h.kept_valid <= 1 && h.live_order <= red_low &&
         h.kept_order <= red_low &&
         (!h.kept_valid ||
          (fits(h.kept, pixel_capacity) && h.kept.xoffset == 0 && h.kept.yoffset == 0)) &&
         file_bytes(h) <= file_size;
}

namespace detail {

// Reads a decimal number that fits 32 bits and moves p past it.
inline bool read_number(const char*& p, uint32_t& value) {
  uint64_t v = 0;
  const char* start = p;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (p - start == 10) return false;
    v = v * 10 + static_cast<uint64_t>(*p - '0');
  }
  if (p == start || v > UINT32_MAX) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

inline bool read_char(const char*& p, char c) {
  if (*p != c) return false;
  ++p;
  return true;
}

}  // namespace detail

// A mode written as WIDTHxHEIGHTxBITS ("1280x720x16") with one page of at
// most pixel_capacity bytes; false when malformed or too large.
inline bool parse_mode(const char* text, geometry& g) {
  uint32_t w = 0, h = 0, bits = 0;
  const char* p = text;
  if (!p || !detail::read_number(p, w) || !detail::read_char(p, 'x') ||
      !detail::read_number(p, h) || !detail::read_char(p, 'x') || !detail::read_number(p, bits) ||
      *p != 0 || !known_depth(bits))
    return false;
  const uint64_t line = uint64_t{w} * (bits / 8);
  if (line > pixel_capacity) return false;
  const geometry mode{w, h, w, h, 0, 0, bits, static_cast<uint32_t>(line)};
  if (!fits(mode, pixel_capacity)) return false;
  g = mode;
  return true;
}

}  // namespace rt::vscreen
