/*
 * Turns the words after the viewer's name into an options value, or into an error message.
 * parse_options lets getopt_long split the words and hands each value to take, which checks it by
 * the option's letter. It then takes the program's words from behind -- and refuses what this
 * build cannot produce. getopt_long keeps its position in globals, so two parses must not run at
 * the same time.
 */
#include "options.h"

#include <getopt.h>

#include <charconv>

#include "gif_recorder.h"
#include "platform/vscreen_layout.h"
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
      "Every option takes its value as the next word or after '=' (--zoom=2).\n"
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

// from_chars skips no leading space and takes no plus sign, and end must reach the last character,
// so "2x" and an empty text fail. out is written only on success, which leaves the default in
// place otherwise.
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
  // Without '=', find gives npos and substr keeps the whole name, so base and name are equally
  // long. "framebuffer=/dev/fb1" splits into the base framebuffer and the device /dev/fb1.
  const std::string base = name.substr(0, name.find('='));
  for (const auto& k : kinds)
    if (base == k.name) {
      o.output = k.kind;
      if (name.size() > base.size()) {
        // Only framebuffer takes a device, and an '=' needs something after it: "terminal=x" and
        // "framebuffer=" both fail.
        if (k.kind != output_kind::framebuffer || name.size() == base.size() + 1) return false;
        o.framebuffer_device = name.substr(base.size() + 1);
      }
      return true;
    }
  return false;
}

// Reads the value of the option named id into o; false when it is bad.
bool take(int id, const std::string& value, options& o) {
  // Some cases store the value before judging it. A refused one stays in o, which does no harm
  // because parse_options then returns nothing.
  switch (id) {
    case 'o':
      return output_named(value, o);
    case 'z':
      return number(value, 1, 16, o.zoom);
    case 'f':
      return number(value, 1, 120, o.fps);
    case 'm': {
      // g is scratch: only the verdict of the parse counts here, and the text itself is what o
      // keeps.
      vscreen::geometry g{};
      o.mode = value;
      return vscreen::parse_mode(value.c_str(), g);
    }
    case 's':
      o.screen = value;
      // The suffix is 8 characters long and something must precede it: "a.vscreen" (9) passes,
      // ".vscreen" alone does not.
      return value.size() > 8 && value.compare(value.size() - 8, 8, ".vscreen") == 0;
    case 'r':
      o.record = value;
      return !value.empty();
    case 'p':
      o.png = value;
      return !value.empty();
    case 'k':
      o.keys = value;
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
  static const option long_options[] = {{"output", required_argument, nullptr, 'o'},
                                        {"zoom", required_argument, nullptr, 'z'},
                                        {"fps", required_argument, nullptr, 'f'},
                                        {"mode", required_argument, nullptr, 'm'},
                                        {"screen", required_argument, nullptr, 's'},
                                        {"record", required_argument, nullptr, 'r'},
                                        {"png", required_argument, nullptr, 'p'},
                                        {"keys", required_argument, nullptr, 'k'},
                                        {nullptr, 0, nullptr, 0}};
  // getopt_long reads a C argument vector: "run" stands where a program's
  // name would.
  std::vector<std::string> words = args;
  // The pointers lead into the strings of words, so words must not change while argv is in use.
  // The copy is needed because getopt_long takes char* and args is const.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());
  optind = 0;  // starts every parse afresh
  opterr = 0;  // the messages are the viewer's own
  // "+": the first word that is no option ends them, so that the
  // program's own options stay its own; ":": a missing value is told apart.
  for (int id, index = -1; (id = getopt_long(argc, argv.data(), "+:", long_options, &index)) != -1;
       index = -1) {
    if (id == '?') {
      const std::string word = argv[optind - 1];
      error = "unknown option " + word.substr(0, word.find('='));
      return std::nullopt;
    }
    // index is set back to -1 before each call, so an earlier option's name cannot turn up in this
    // message. While it is still -1, the message falls back on the word just read.
    const std::string name = index >= 0 ? std::string("--") + long_options[index].name : "";
    // The test for ':' must come first: a missing value leaves no optarg to make a string from.
    if (id == ':' || !take(id, optarg, o)) {
      error = "bad or missing value for " + (name.empty() ? argv[optind - 1] : name);
      if (id == 'm') error += " (WIDTHxHEIGHTxBITS, BITS 8, 16, 24 or 32)";
      if (id == 's') error += " (a name ending in .vscreen)";
      return std::nullopt;
    }
  }
  // optind now stands on the first word after the options. For "run --fps 20 -- prog a" it is 4:
  // args[3] is "--" and the program starts at args[4]. For "run prog" it is 1 and args[0] is not
  // "--", so the line is refused. The test for 0 guards the index i - 1.
  const size_t i = static_cast<size_t>(optind);
  if (i == 0 || i > args.size() || args[i - 1] != "--" || i == args.size()) {
    error = "no program named after --";
    return std::nullopt;
  }
  o.program.assign(args.begin() + static_cast<long>(i), args.end());
  // Only a window asked for by name is refused; automatic passes in every build.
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
