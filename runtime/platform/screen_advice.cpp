#include "platform/screen_advice.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace rt {
namespace {

constexpr char no_screen[] =
    "no screen to draw on here: run the program in the viewer, vscreen run -- PROGRAM (a "
    "window or this terminal), or on a virtual screen, FRAMEBUFFER=FILE.vscreen PROGRAM";
constexpr char not_allowed[] =
    "the framebuffer is the group video's and the keyboards the group input's: join them "
    "(sudo usermod -aG video,input $USER) and log in again, or run the program in the "
    "viewer, vscreen run -- PROGRAM";

struct advice {
  int error;
  const char* text;
};

// Outside a console there is no device at all, or one that is no
// framebuffer (a FRAMEBUFFER naming a plain file or a terminal).
constexpr advice table[] = {
    {ENOENT, no_screen}, {ENODEV, no_screen},   {ENXIO, no_screen},
    {ENOTTY, no_screen}, {EACCES, not_allowed}, {EPERM, not_allowed},
};

// The first-run advice goes out once, though the start-up mode's return
// at the shutdown meets the same device again.
struct advice_given {
  bool told = false;
} given;

}  // namespace

const char* screen_advice(int error) {
  for (const advice& a : table)
    if (a.error == error) return a.text;
  return nullptr;
}

void advise_once(int error) {
  const char* text = screen_advice(error);
  if (!text || given.told) return;
  given.told = true;
  // Every PROGRAM of the text becomes the program's own name; one write,
  // so that the line stays whole beside other processes' output.
  const std::string_view placeholder = "PROGRAM";
  std::string line = text;
  const std::string_view name = program_invocation_name;
  for (size_t at = line.find(placeholder); at != std::string::npos;
       at = line.find(placeholder, at + name.size()))
    line.replace(at, placeholder.size(), name);
  line += '\n';
  if (write(2, line.data(), line.size()) < 0) return;  // no standard error: nothing to tell
}

}  // namespace rt
