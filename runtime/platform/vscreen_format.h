// The virtual screen file: what a framebuffer device holds, in a file that
// every process maps. Header-only so that tools (the PNG writer, a viewer)
// read the same layout the run-time writes; docs/vscreen.md describes it.
//
// Layout (all numbers little-endian 32-bit words unless noted):
//   0            header (struct header below), padded to header_bytes
//   header_bytes live pixels: line_length x yres_virtual bytes, room for
//                pixel_capacity bytes
//   header_bytes + pixel_capacity
//                kept copy: the page that was visible before the last mode
//                change, kept.line_length x kept.yres bytes
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Where red lies in pixels of 16 bits and more: the high bits (RGB565,
// 0xRRGGBB) or the low ones (BGR565, 0xBBGGRR), green in the middle.
enum channel_order : uint32_t { red_high = 0, red_low = 1 };

// A colour map: 16-bit intensities per channel (8-bit colours in the high byte).
struct colour_map {
  uint16_t red[256], green[256], blue[256];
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

// One page of pixels with what it takes to turn them into colours.
struct picture {
  uint32_t width = 0, height = 0, bits_per_pixel = 0, line_length = 0;
  const uint8_t* rows = nullptr;  // first visible row
  const colour_map* cmap = nullptr;
  uint32_t order = red_high;  // channel_order of pixels of 16 bits and more
};

inline uint32_t swap_red_blue(uint32_t rgb) {
  return (rgb & 0x00FF00u) | (rgb >> 16 & 0xFFu) | (rgb & 0xFFu) << 16;
}

// The colour of a pixel of 16 bits or more as 0xRRGGBB: 16-bit as RGB565,
// 24-bit as B, G, R bytes, 32-bit as 0xAARRGGBB; red and blue change
// places when red is low.
inline uint32_t colour_of(const uint8_t* px, uint32_t bits_per_pixel, uint32_t order) {
  uint32_t rgb;
  switch (bits_per_pixel) {
    case 16: {
      uint32_t v = px[0] | px[1] << 8;
      uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
      rgb = (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
      break;
    }
    default:  // 24 and 32: blue, green, red bytes
      rgb = uint32_t{px[2]} << 16 | px[1] << 8 | px[0];
  }
  return order == red_low ? swap_red_blue(rgb) : rgb;
}

// The colour of pixel (x, y) as 0xRRGGBB; 8-bit pixels through the colour map.
inline uint32_t rgb_at(const picture& p, uint32_t x, uint32_t y) {
  const uint8_t* px = p.rows + static_cast<size_t>(y) * p.line_length;
  if (p.bits_per_pixel == 8) {
    const uint8_t i = px[x];
    return (p.cmap->red[i] >> 8) << 16 | (p.cmap->green[i] >> 8) << 8 | p.cmap->blue[i] >> 8;
  }
  return colour_of(px + size_t{x} * (p.bits_per_pixel / 8), p.bits_per_pixel, p.order);
}

// A read-only view of a whole virtual screen file.
class reader {
 public:
  reader() = default;
  explicit reader(const char* path) { open(path); }
  ~reader() { close(); }
  reader(const reader&) = delete;
  reader& operator=(const reader&) = delete;

  // Maps the file; false when it is missing or not a virtual screen.
  bool open(const char* path) {
    close();
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    header h{};
    if (fstat(fd, &st) == 0 && pread(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) &&
        valid(h, static_cast<uint64_t>(st.st_size)) &&
        static_cast<uint64_t>(st.st_size) <= SIZE_MAX) {
      void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
      if (m != MAP_FAILED) {
        base_ = static_cast<const uint8_t*>(m);
        size_ = static_cast<size_t>(st.st_size);
      }
    }
    ::close(fd);
    // The header may have changed between the read and the mapping.
    if (base_ && !valid(head(), size_)) close();
    return base_ != nullptr;
  }

  void close() {
    if (base_) munmap(const_cast<uint8_t*>(base_), size_);
    base_ = nullptr;
    size_ = 0;
  }

  bool is_open() const { return base_ != nullptr; }
  const header& head() const { return *reinterpret_cast<const header*>(base_); }
  const uint8_t* live_pixels() const { return base_ + header_bytes; }

  // The page the device shows now (from the pan offset); empty when the
  // header, which a program may change at any time, no longer fits what
  // was mapped.
  picture visible() const {
    const geometry g = head().live;
    if (!fits(g, size_ - header_bytes)) return picture{};
    const uint32_t bytes = g.bits_per_pixel / 8;
    return picture{g.xres,
                   g.yres,
                   g.bits_per_pixel,
                   g.line_length,
                   live_pixels() + static_cast<size_t>(g.yoffset) * g.line_length +
                       static_cast<size_t>(g.xoffset) * bytes,
                   &head().cmap,
                   head().live_order};
  }

  // The page that was visible before the last mode change; empty if none
  // or if it lies beyond what was mapped.
  picture kept() const {
    const header& h = head();
    const geometry g = h.kept;
    const uint64_t at = header_bytes + uint64_t{h.pixel_capacity};
    if (!h.kept_valid || !fits(g, pixel_capacity) || at + page_bytes(g) > size_) return picture{};
    return picture{g.xres,     g.yres,       g.bits_per_pixel, g.line_length,
                   base_ + at, &h.kept_cmap, h.kept_order};
  }

 private:
  const uint8_t* base_ = nullptr;
  size_t size_ = 0;
};

}  // namespace rt::vscreen

// The tools read the layout as vscreen::; the name exported stays inside rt.
namespace vscreen = rt::vscreen;
