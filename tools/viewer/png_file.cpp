/*
 * Writes a picture row by row through libpng's write interface and reads one back through its
 * simplified png_image interface. Both directions use three 8-bit channels without alpha, so the
 * 24 colour bits of each pixel survive the round trip. The output file is opened before libpng
 * starts and kept only once the whole image has been written.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "output_file.h"

namespace viewer {

const bool png_built = true;

bool write_png(const picture& screen, const std::string& path) {
  if (screen.empty()) return false;
  output_file file;
  if (!file.open(path)) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Constructed before setjmp, so that after a jump back the buffer is still alive and the return
  // destroys it normally.
  std::vector<png_byte> row(static_cast<size_t>(screen.width) * 3);
  if (setjmp(png_jmpbuf(png))) {  // libpng reports its failures by jumping here
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.stream());
  png_set_IHDR(png, info, screen.width, screen.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      const uint32_t p = screen.at(x, y);
      row[3 * x] = red(p), row[3 * x + 1] = green(p), row[3 * x + 2] = blue(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file.keep();
}

std::optional<picture> read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  // The format has to be set first, since the size follows from it: 2 x 2 pixels in RGB take 12
  // bytes.
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return std::nullopt;
  picture out{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  out.rgb.resize(bytes.size() / 3);
  for (size_t i = 0; i < out.rgb.size(); ++i)
    out.rgb[i] = uint32_t{bytes[3 * i]} << 16 | uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
  return out;
}

}  // namespace viewer
