// vscreen-png [--kept] SCREEN.vscreen OUT.png, vscreen-png --help | --version
// Writes the page a virtual screen shows (or, with --kept, the page kept
// from before its last mode change) as an RGB PNG.
#include <getopt.h>

#include <cerrno>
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

// Returns 2 for a wrong command line, so that scripts can tell it from the 1 main returns when a
// file fails; --help prints the same text to stdout and returns 0.
int usage() {
  std::fputs(usage_text, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  enum { help = 'h', version = 'V', kept_page = 'k' };
  // With a null flag, getopt_long returns the last field, so --help and -h reach the same case.
  // The letters of the other two are not in the short option string, so -k and -V are rejected.
  static const option long_options[] = {{"kept", no_argument, nullptr, kept_page},
                                        {"help", no_argument, nullptr, help},
                                        {"version", no_argument, nullptr, version},
                                        {nullptr, 0, nullptr, 0}};
  bool kept = false;
  opterr = 0;  // the usage says what is wrong
  // Options act in the order given: --help followed by an unknown option still returns 0.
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
  // Exactly two operands must remain: --kept a b gives argc 4 and optind 2.
  if (argc - optind != 2) return usage();
  const char* screen_path = argv[optind];
  const char* png_path = argv[optind + 1];
  vscreen::reader screen;
  if (!screen.open(screen_path)) {
    std::fprintf(stderr, "vscreen-png: %s is not a virtual screen\n", screen_path);
    return 1;
  }
  const vscreen::picture picture = kept ? screen.kept() : screen.visible();
  // Zero width means there is no page to write; leaving here keeps an existing PNG untouched.
  if (picture.width == 0) {
    std::fprintf(stderr, "vscreen-png: %s keeps no picture\n", screen_path);
    return 1;
  }
  if (!viewer::write_png(viewer::from_page(picture), png_path)) {
    // The reason comes from errno, so nothing that may change it can go between write_png and this
    // line.
    std::fprintf(stderr, "vscreen-png: cannot write %s: %s\n", png_path, std::strerror(errno));
    return 1;
  }
  return 0;
}
