// vscreen-png [--kept] SCREEN.vscreen OUT.png, vscreen-png --help | --version
// Writes the page a virtual screen shows (or, with --kept, the page kept
// from before its last mode change) as an RGB PNG.
#include <getopt.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "output_file.h"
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

bool encode(const vscreen::picture& picture, std::FILE* out) {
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
  return ok;
}

bool write_png(const vscreen::picture& picture, const char* path) {
  viewer::output_file out;
  return out.open(path) && encode(picture, out.stream()) && out.keep();
}

}  // namespace

int main(int argc, char** argv) {
  enum { help = 'h', version = 'V', kept_page = 'k' };
  static const option long_options[] = {{"kept", no_argument, nullptr, kept_page},
                                        {"help", no_argument, nullptr, help},
                                        {"version", no_argument, nullptr, version},
                                        {nullptr, 0, nullptr, 0}};
  bool kept = false;
  opterr = 0;  // the usage says what is wrong
  for (int c; (c = getopt_long(argc, argv, "h", long_options, nullptr)) != -1;) {
    switch (c) {
      case kept_page:
        kept = true;
        break;
      case help:
        std::fputs(usage_text, stdout);
        return 0;
      case version:
        std::printf("vscreen-png %s\n", VSCREEN_VERSION);
        return 0;
      default:
        std::fprintf(stderr, "vscreen-png: unknown option %s\n", argv[optind - 1]);
        return usage();
    }
  }
  if (argc - optind != 2) return usage();
  const char* screen_path = argv[optind];
  const char* png_path = argv[optind + 1];
  vscreen::reader screen;
  if (!screen.open(screen_path)) {
    std::fprintf(stderr, "vscreen-png: %s is not a virtual screen\n", screen_path);
    return 1;
  }
  const vscreen::picture picture = kept ? screen.kept() : screen.visible();
  if (picture.width == 0) {
    std::fprintf(stderr, "vscreen-png: %s keeps no picture\n", screen_path);
    return 1;
  }
  if (!write_png(picture, png_path)) {
    std::fprintf(stderr, "vscreen-png: cannot write %s: %s\n", png_path, std::strerror(errno));
    return 1;
  }
  return 0;
}
