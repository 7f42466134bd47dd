// vscreen-png [--kept] SCREEN.vscreen OUT.png, vscreen-png --help | --version
// Writes the page a virtual screen shows (or, with --kept, the page kept
// from before its last mode change) as an RGB PNG.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/vscreen_reader.h"

namespace {

const char usage_text[] =
    "usage: vscreen-png [--kept] SCREEN.vscreen OUT.png\n"
    "       vscreen-png --help | --version\n"
    "Writes the page a virtual screen shows as an RGB PNG.\n"
    "  --kept     the page kept from before the screen's last mode change\n"
    "             (what a program showed before it returned to text mode)\n";

int usage() {
  std::fputs(usage_text, stderr);
  return 2;
}

bool write_png(const vscreen::picture& picture, const char* path) {
  FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(3 * static_cast<size_t>(picture.width));
  bool ok = false;
  if (info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, out);
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < picture.height; ++y) {
      for (uint32_t x = 0; x < picture.width; ++x) {
        const uint32_t rgb = vscreen::rgb_at(picture, x, y);
        row[3 * x] = static_cast<png_byte>(rgb >> 16);
        row[3 * x + 1] = static_cast<png_byte>(rgb >> 8);
        row[3 * x + 2] = static_cast<png_byte>(rgb);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(usage_text, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("vscreen-png %s\n", VSCREEN_VERSION);
    return 0;
  }
  bool kept = false;
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--kept") == 0) {
    kept = true;
    first = 2;
  }
  if (argc - first != 2) return usage();
  vscreen::reader screen;
  if (!screen.open(argv[first])) {
    std::fprintf(stderr, "vscreen-png: %s is not a virtual screen\n", argv[first]);
    return 1;
  }
  const vscreen::picture picture = kept ? screen.kept() : screen.visible();
  if (picture.width == 0) {
    std::fprintf(stderr, "vscreen-png: %s keeps no picture\n", argv[first]);
    return 1;
  }
  if (!write_png(picture, argv[first + 1])) {
    std::fprintf(stderr, "vscreen-png: cannot write %s\n", argv[first + 1]);
    return 1;
  }
  return 0;
}
