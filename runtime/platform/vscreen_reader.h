// Reading a virtual screen file from another program: the header and the
// visible or kept page, checked against the file's length at every read.
// Header-only and libc-only, as the layout it reads.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/vscreen_colour.h"
#include "platform/vscreen_layout.h"

namespace rt::vscreen {

// A read-only view of a virtual screen file. Everything is read with
// pread, never through a mapping: a file that another program cuts short,
// or whose holes a full filesystem cannot back, gives a short read and an
// empty picture, never a fault.
class reader {
 public:
  reader() = default;
  explicit reader(const char* path) { open(path); }
  ~reader() { close(); }
  reader(const reader&) = delete;
  reader& operator=(const reader&) = delete;

  // Opens the file; false when it is missing or not a virtual screen.
  bool open(const char* path) {
    close();
    fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd_ >= 0 && refresh()) return true;
    close();
    return false;
  }

  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    head_ = header{};
    longest_ = 0;
    shown_.release();
    kept_.release();
  }

  bool is_open() const { return fd_ >= 0; }
  // The header as last read (by open, refresh, visible or kept).
  const header& head() const { return head_; }

  // Reads the header again; false, keeping the last sound one, when the
  // file no longer holds the screen it describes.
  bool refresh() {
    header h;
    const uint64_t size = length();
    if (pread(fd_, &h, sizeof h, 0) != static_cast<ssize_t>(sizeof h) || !valid(h, size))
      return false;
    head_ = h;
    return true;
  }

  // Whether the file is shorter than it once was: the run-time never
  // shrinks a screen, so another program has cut it.
  bool cut_short() { return is_open() && length() < longest_; }

  // Reads bytes at offset of the file; false when the file ends first.
  bool read(uint64_t offset, void* to, size_t bytes) const {
    uint8_t* at = static_cast<uint8_t*>(to);
    while (bytes > 0) {
      const ssize_t n = pread(fd_, at, bytes, static_cast<off_t>(offset));
      if (n <= 0) return false;
      at += n;
      offset += static_cast<uint64_t>(n);
      bytes -= static_cast<size_t>(n);
    }
    return true;
  }

  // The page the device shows now (from the pan offset), read afresh;
  // empty when the file no longer holds it. The rows stay valid until the
  // next call.
  picture visible() {
    if (!is_open() || !refresh()) return picture{};
    const geometry g = head_.live;
    const uint64_t row = uint64_t{g.xres} * (g.bits_per_pixel / 8);
    const uint64_t first = header_bytes + uint64_t{g.yoffset} * g.line_length +
                           uint64_t{g.xoffset} * (g.bits_per_pixel / 8);
    if (!read_rows(shown_, first, g.line_length, row, g.yres)) return picture{};
    return picture{g.xres,       g.yres,      g.bits_per_pixel, static_cast<uint32_t>(row),
                   shown_.bytes, &head_.cmap, head_.live_order};
  }

  // The page that was visible before the last mode change, read afresh;
  // empty if none or if the file no longer holds it.
  picture kept() {
    if (!is_open() || !refresh() || !head_.kept_valid) return picture{};
    const geometry g = head_.kept;
    if (!read_rows(kept_, kept_offset(head_), g.line_length, g.line_length, g.yres))
      return picture{};
    return picture{g.xres,      g.yres,           g.bits_per_pixel, g.line_length,
                   kept_.bytes, &head_.kept_cmap, head_.kept_order};
  }

 private:
  // Memory for one page, grown as needed (libc only: the run-time links
  // this header too).
  struct page_buffer {
    uint8_t* bytes = nullptr;
    size_t size = 0;
    bool reserve(uint64_t n) {
      if (n <= size) return true;
      if (n > SIZE_MAX) return false;
      void* grown = std::realloc(bytes, static_cast<size_t>(n));
      if (!grown) return false;
      bytes = static_cast<uint8_t*>(grown);
      size = static_cast<size_t>(n);
      return true;
    }
    void release() {
      std::free(bytes);
      bytes = nullptr;
      size = 0;
    }
  };

  uint64_t length() {
    struct stat st {};
    if (fstat(fd_, &st) != 0) return 0;
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (size > longest_) longest_ = size;
    return size;
  }

  // Reads rows of row bytes, stride apart from first, packed into to.
  bool read_rows(page_buffer& to, uint64_t first, uint64_t stride, uint64_t row, uint32_t rows) {
    if (!to.reserve(row * rows)) return false;
    if (stride == row) return read(first, to.bytes, static_cast<size_t>(row * rows));
    for (uint32_t r = 0; r < rows; ++r)
      if (!read(first + r * stride, to.bytes + r * row, static_cast<size_t>(row))) return false;
    return true;
  }

  int fd_ = -1;
  header head_{};
  uint64_t longest_ = 0;
  page_buffer shown_, kept_;
};

}  // namespace rt::vscreen
