// A test application: sets the modes of MODES one after another (numbers
// for intr45, WIDTHxHEIGHTxDEPTH for intr84, separated by commas). After
// mode i it draws a white line along row 10 x (i + 1), says "step i" and
// waits for a key; the shutdown then waits for one more.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "runtime.h"

namespace {

// Sets the mode written at text; the end of its words.
const char* set_mode(const char* text) {
  char* end = nullptr;
  const long first = std::strtol(text, &end, 0);
  if (*end != 'x') {
    intr45(static_cast<int32_t>(first));
    return end;
  }
  const long height = std::strtol(end + 1, &end, 10);
  const long depth = std::strtol(end + 1, &end, 10);
  intr84(static_cast<int32_t>(first), static_cast<int32_t>(height), static_cast<int32_t>(depth));
  return end;
}

}  // namespace

extern "C" int32_t progrm() {
  const char* modes = std::getenv("MODES");
  if (!modes) return 97;
  for (int32_t i = 0; *modes; ++i) {
    modes = set_mode(modes);
    if (*modes == ',') ++modes;
    // Opaque white in every depth (the top byte is the opacity in depth 32).
    const int32_t white = dseg.scrdepth <= 8 ? 15 : dseg.scrdepth == 16 ? 0xFFFF : -1;
    intr43(0, 10 * (i + 1));
    intr42(dseg.scrwidth - 1, 10 * (i + 1), white);
    char line[24];  // "step " and any int
    std::snprintf(line, sizeof line, "step %d\n", static_cast<int>(i));
    rt::text(line);
    intr7(1);
  }
  return 0;
}
