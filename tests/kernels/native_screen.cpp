/*
 * Makes a screen file, starts a program on it and reads the pixels back from the file. The
 * constructor passes the path in FRAMEBUFFER, and each reading method opens the file afresh, so it
 * sees the contents of that moment. Nothing here waits for the program: callers first wait for its
 * output or its exit. A file that cannot be opened gives an empty result.
 */
#include "kernels/native_screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "platform/vscreen_reader.h"

namespace kernels {

namespace {

// A virtual screen file showing mode, with black pixels and colour map.
void make_screen(const std::string& path, const std::string& mode) {
  vscreen::header h{};
  std::memcpy(h.magic, vscreen::magic, sizeof h.magic);
  h.version = vscreen::version;
  h.header_bytes = vscreen::header_bytes;
  h.pixel_capacity = vscreen::pixel_capacity;
  // Parsed before the open, so a bad mode throws without touching a file.
  if (!vscreen::parse_mode(mode.c_str(), h.live)) throw std::invalid_argument(mode);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // Only the header is written; ftruncate extends the file with zeros up to where the kept page
  // would start.
  bool written = fd >= 0 && write(fd, &h, sizeof h) == static_cast<ssize_t>(sizeof h) &&
                 ftruncate(fd, vscreen::kept_offset(h)) == 0;
  if (fd >= 0) close(fd);
  if (!written) throw std::runtime_error("cannot make " + path);
}

}  // namespace

native_screen::native_screen(const std::string& program, const std::string& label,
                             const std::string& mode)
    : path_(std::string(KERNELS_WORK) + "/" + label + ".vscreen") {
  std::filesystem::create_directories(KERNELS_WORK);
  // The file must exist before the program starts and looks for it.
  make_screen(path_, mode);
  app_ = std::make_unique<rt_test::pty_app>(program, std::vector<std::string>{},
                                            std::vector<std::string>{"FRAMEBUFFER=" + path_});
}

std::vector<uint8_t> native_screen::live_pixels(size_t bytes) const {
  vscreen::reader screen(path_.c_str());
  // A screen smaller than the request gives nothing, not a shorter vector.
  if (!screen.is_open() || vscreen::live_bytes(screen.head().live) < bytes) return {};
  std::vector<uint8_t> pixels(bytes);
  if (!screen.read(vscreen::header_bytes, pixels.data(), bytes)) return {};
  return pixels;
}

std::vector<uint8_t> native_screen::kept_page() const {
  vscreen::reader screen(path_.c_str());
  if (!screen.is_open()) return {};
  const vscreen::picture page = screen.kept();
  // Copies whole rows of line_length bytes while the reader is still open.
  return {page.rows, page.rows + static_cast<size_t>(page.line_length) * page.height};
}

namespace {

native_screen::colours colours_of(const vscreen::picture& page) {
  native_screen::colours out{static_cast<int>(page.width), static_cast<int>(page.height), {}};
  // Row by row: at width 800, pixel x=5, y=2 lands at rgb[1605].
  for (uint32_t y = 0; y < page.height; ++y)
    for (uint32_t x = 0; x < page.width; ++x) out.rgb.push_back(vscreen::rgb_at(page, x, y));
  return out;
}

}  // namespace

native_screen::colours native_screen::kept_colours() const {
  vscreen::reader screen(path_.c_str());
  if (!screen.is_open()) return {};
  return colours_of(screen.kept());
}

native_screen::colours native_screen::visible_colours() const {
  vscreen::reader screen(path_.c_str());
  if (!screen.is_open()) return {};
  return colours_of(screen.visible());
}

}  // namespace kernels
