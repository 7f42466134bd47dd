/*
 * Reads the environment afresh at each call, so no path is cached.
 */
#include "platform/paths.h"

#include <cstdlib>

namespace rt {
namespace {

const char* from_environment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  // An empty variable counts as unset; a set one is returned as getenv's own pointer, not a copy.
  return (value && *value) ? value : fallback;
}

}  // namespace

const char* framebuffer_path() { return from_environment("FRAMEBUFFER", "/dev/fb0"); }
const char* input_folder() { return from_environment("RT_INPUT_DIR", "/dev/input"); }
const char* mouse_path() { return from_environment("RT_MOUSE", "/dev/input/mice"); }
const char* printer_path() { return from_environment("RT_PRINTER", "/dev/usb/lp0"); }

}  // namespace rt
