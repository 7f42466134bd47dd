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
#include <cstdio>
#include <cstring>

namespace vscreen {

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

// A colour map: 16-bit intensities per channel (8-bit colours in the high byte).
struct colour_map {
  uint16_t red[256], green[256], blue[256];
};

struct header {
  char magic[8];
  uint32_t version;
  uint32_t header_bytes;    // where the live pixels start (page-aligned)
  uint32_t pixel_capacity;  // bytes reserved for the live pixels
  uint32_t generation;      // counts changes of geometry, pan offset and colour map
  uint32_t vblank;          // the vertical blank reached by the last wait
  uint32_t kept_valid;      // 1 when the kept copy holds a picture
  geometry live;            // the mode last set
  geometry kept;            // the kept copy's mode (its offsets are 0)
  colour_map cmap;          // the device's colour map
  colour_map kept_cmap;     // the colour map that went with the kept copy
};
static_assert(sizeof(geometry) == 32);
static_assert(offsetof(header, live) == 32);
static_assert(offsetof(header, kept) == 64);
static_assert(offsetof(header, cmap) == 96);
static_assert(offsetof(header, kept_cmap) == 96 + 1536);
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

inline bool valid(const header& h) {
  return std::memcmp(h.magic, magic, sizeof magic) == 0 && h.version == version &&
         h.header_bytes >= sizeof(header) && h.live.line_length != 0 &&
         live_bytes(h.live) <= h.pixel_capacity;
}

// A mode written as WIDTHxHEIGHTxBITS ("1280x720x16"); false when malformed.
inline bool parse_mode(const char* text, geometry& g) {
  unsigned w = 0, h = 0, bits = 0;
  char end = 0;
  if (!text || std::sscanf(text, "%ux%ux%u%c", &w, &h, &bits, &end) != 3) return false;
  if (w == 0 || h == 0 || (bits != 8 && bits != 16 && bits != 24 && bits != 32)) return false;
  uint64_t line = static_cast<uint64_t>(w) * (bits / 8);
  if (line * h > pixel_capacity) return false;
  g = geometry{w, h, w, h, 0, 0, bits, static_cast<uint32_t>(line)};
  return true;
}

// One page of pixels with what it takes to turn them into colours.
struct picture {
  uint32_t width = 0, height = 0, bits_per_pixel = 0, line_length = 0;
  const uint8_t* rows = nullptr;  // first visible row
  const colour_map* cmap = nullptr;
};

// The colour of pixel (x, y) as 0xRRGGBB: 8-bit pixels through the colour
// map, 16-bit as RGB565, 24-bit as B, G, R bytes, 32-bit as 0xAARRGGBB.
inline uint32_t rgb_at(const picture& p, uint32_t x, uint32_t y) {
  const uint8_t* px = p.rows + static_cast<size_t>(y) * p.line_length;
  switch (p.bits_per_pixel) {
    case 8: {
      uint8_t i = px[x];
      return (p.cmap->red[i] >> 8) << 16 | (p.cmap->green[i] >> 8) << 8 | p.cmap->blue[i] >> 8;
    }
    case 16: {
      uint32_t v = px[2 * x] | px[2 * x + 1] << 8;
      uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
      return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
    }
    case 24:
      return px[3 * x + 2] << 16 | px[3 * x + 1] << 8 | px[3 * x];
    default:
      return (px[4 * x + 2] << 16 | px[4 * x + 1] << 8 | px[4 * x]) & 0xFFFFFFu;
  }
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
    if (fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) >= header_bytes) {
      void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
      if (m != MAP_FAILED) {
        base_ = static_cast<const uint8_t*>(m);
        size_ = static_cast<size_t>(st.st_size);
      }
    }
    ::close(fd);
    if (base_ && !(valid(head()) && file_bytes(head()) <= size_)) close();
    return base_ != nullptr;
  }

  void close() {
    if (base_) munmap(const_cast<uint8_t*>(base_), size_);
    base_ = nullptr;
    size_ = 0;
  }

  bool is_open() const { return base_ != nullptr; }
  const header& head() const { return *reinterpret_cast<const header*>(base_); }
  const uint8_t* live_pixels() const { return base_ + head().header_bytes; }

  // The page the device shows now (from the pan offset).
  picture visible() const {
    const geometry& g = head().live;
    uint32_t bytes = g.bits_per_pixel / 8;
    return picture{g.xres,
                   g.yres,
                   g.bits_per_pixel,
                   g.line_length,
                   live_pixels() + static_cast<size_t>(g.yoffset) * g.line_length +
                       static_cast<size_t>(g.xoffset) * bytes,
                   &head().cmap};
  }

  // The page that was visible before the last mode change; empty if none.
  picture kept() const {
    if (!head().kept_valid) return picture{};
    const geometry& g = head().kept;
    return picture{
        g.xres,           g.yres, g.bits_per_pixel, g.line_length, base_ + kept_offset(head()),
        &head().kept_cmap};
  }

 private:
  const uint8_t* base_ = nullptr;
  size_t size_ = 0;
};

}  // namespace vscreen
