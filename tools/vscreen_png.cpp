// vscreen-png [--kept] SCREEN.vscreen OUT.png, vscreen-png --help | --version
// Writes the page a virtual screen shows (or, with --kept, the page kept
// from before its last mode change) as an RGB PNG.
#include <cstdio>
#include <cstring>

#include "platform/vscreen_reader.h"
#include "png_file.h"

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
  if (!viewer::write_png(viewer::from_page(picture), argv[first + 1])) {
    std::fprintf(stderr, "vscreen-png: cannot write %s\n", argv[first + 1]);
    return 1;
  }
  return 0;
}
