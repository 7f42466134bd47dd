// A test application that touches the devices a run can find missing or
// odd: argv[1] chooses what it does, and what it prints shows what the
// run-time made of the environment.
#include <cstring>
#include <string>

#include "core/core.h"
#include "runtime.h"

namespace {

void say(const std::string& s) { rt::text(s.c_str()); }

bool is(const char* name) { return dseg.argc > 1 && std::strcmp(dseg.argv[1], name) == 0; }

}  // namespace

extern "C" int32_t progrm() {
  if (is("devices")) {
    // The key-hit test, two keys, both printers, the keyboard state and
    // the mouse (opened again last: the start-up's descriptor stays in use
    // until then).
    const int32_t hit = intr33();
    const int32_t first = intr7(1);
    const int32_t second = intr7(1);
    intr8(2, 'P');
    intr8(5, 'B');  // held until the shutdown writes it out
    const int32_t state = intr93();
    const int32_t mouse = intr85();
    const int32_t* position = intr86();
    say("hit=" + std::to_string(hit) + " keys=" + std::to_string(first) + "," +
        std::to_string(second) + "; state=" + std::to_string(state) +
        " mouse=" + std::to_string(mouse) + " at " + std::to_string(position[0]) + "," +
        std::to_string(position[1]));
    return 0;
  }
  if (is("line")) {
    // One line from the console, shown back with its end character.
    std::string line;
    for (int32_t ch = 0; ch != 13 && ch != 10 && ch != 26;)
      line.push_back(static_cast<char>(ch = intr7(0)));
    say("line=" + line.substr(0, line.size() - 1) + " end=" + std::to_string(line.back()) + ";");
    return 0;
  }
  if (is("chatter")) {
    // Much more console output than a pipe holds, then an exit status.
    for (int i = 0; i < 100000; ++i) intr8(0, 'x');
    return 7;
  }
  if (is("screen")) {
    // A mode set, a line, a point read back and text, then the start-up mode.
    intr45(0x101);
    intr43(0, 10);
    intr42(100, 10, 5);
    const int32_t pixel = intr44(50, 10);
    intr12a(6, "text");
    intr45(3);
    say("pixel=" + std::to_string(pixel) + ";");
    return 0;
  }
  say("unknown scenario");
  return 99;
}
