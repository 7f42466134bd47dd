#include "options.h"

#include <charconv>

#include "gif_recorder.h"
#include "png_file.h"
#include "window.h"

namespace viewer {

// The options of a build: one without libpng offers no --png.
std::string usage_of(bool with_png) {
  std::string text =
      "usage: vscreen run [options] -- PROGRAM [ARGS...]\n"
      "       vscreen --help | --version\n"
      "Runs PROGRAM on a virtual screen and shows that screen live; the keys typed\n"
      "here reach the program. Ends with the program's exit status.\n"
      "  --output auto|window|terminal|framebuffer[=DEVICE]|none\n"
      "                       where to show the screen (auto: a window when a display\n"
      "                       is there, the framebuffer at a text console, else the\n"
      "                       terminal)\n"
      "  --zoom N             enlarge the window N times (default: as large as fits)\n"
      "  --fps N              pictures per second (default 30 in a window, 15 elsewhere)\n"
      "  --mode WxHxBITS      start-up mode of the screen (default 1280x720x16)\n"
      "  --screen FILE.vscreen  keep the screen in this file (default: a temporary one)\n"
      "  --record FILE.gif    record the run as an animated GIF\n";
  if (with_png) text += "  --png FILE.png       write the last picture at exit\n";
  text += "  --keys TEXT          the program's keys, shown with its state\n";
  return text;
}

std::string usage() { return usage_of(png_built); }

namespace {

bool number(const std::string& text, int low, int high, int& out) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high) return false;
  out = v;
  return true;
}

bool output_named(const std::string& name, options& o) {
  static constexpr struct {
    const char* name;
    output_kind kind;
  } kinds[] = {{"auto", output_kind::automatic},
               {"window", output_kind::window},
               {"terminal", output_kind::terminal},
               {"framebuffer", output_kind::framebuffer},
               {"none", output_kind::none}};
  const std::string base = name.substr(0, name.find('='));
  for (const auto& k : kinds)
    if (base == k.name) {
      o.output = k.kind;
      if (name.size() > base.size()) {
        if (k.kind != output_kind::framebuffer || name.size() == base.size() + 1) return false;
        o.framebuffer_device = name.substr(base.size() + 1);
      }
      return true;
    }
  return false;
}

}  // namespace

std::optional<options> parse_options(const std::vector<std::string>& args, std::string& error) {
  options o;
  if (args.empty() || args[0] != "run") {
    error = "the only command is run";
    return std::nullopt;
  }
  size_t i = 1;
  // Each option takes the word after it as its value.
  for (; i < args.size() && args[i] != "--"; i += 2) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size() && args[i + 1] != "--";
    const std::string value = has_value ? args[i + 1] : "";
    bool ok = has_value;
    if (a == "--output")
      ok = ok && output_named(value, o);
    else if (a == "--zoom")
      ok = ok && number(value, 1, 16, o.zoom);
    else if (a == "--fps")
      ok = ok && number(value, 1, 120, o.fps);
    else if (a == "--mode")
      o.mode = value;
    else if (a == "--screen")
      o.screen = value;
    else if (a == "--record")
      o.record = value;
    else if (a == "--png")
      o.png = value;
    else if (a == "--keys")
      o.keys = value;
    else {
      error = "unknown option " + a;
      return std::nullopt;
    }
    if (!ok) {
      error = "bad or missing value for " + a;
      return std::nullopt;
    }
  }
  if (i + 1 >= args.size()) {
    error = "no program named after --";
    return std::nullopt;
  }
  o.program.assign(args.begin() + static_cast<long>(i) + 1, args.end());
  if (o.output == output_kind::window && !window_built) {
    error = "this vscreen is built without SDL2: it has no --output window";
    return std::nullopt;
  }
  if (!o.png.empty() && !png_built) {
    error = "this vscreen is built without libpng: it has no --png";
    return std::nullopt;
  }
  if (!o.record.empty() && !gif_built) {
    error = "this vscreen is built without giflib: it has no --record";
    return std::nullopt;
  }
  return o;
}

}  // namespace viewer
