// Runs one operation COUNT times so that an instruction counter outside the
// program can divide what the operation executed by COUNT. It is built for
// every target; scripts/instruction-counts.sh runs the 32-bit ARM build under
// qemu's execution trace.
//
// Usage: instruction_probe OPERATION COUNT
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "division_operands.h"
#include "graphics/graphics.h"
#include "numbers/numbers.h"
#include "probe_main.h"
#include "runtime.h"

namespace {

volatile uint32_t sink;

void udiv_by(uint32_t divisor, int count) {
  division_operands::by(divisor, count, [](uint32_t a, uint32_t b) { sink = rt::udiv(a, b).quot; });
}

void sdivx_by(uint32_t divisor, int count) {
  division_operands::by(divisor, count, [](uint32_t a, uint32_t b) {
    sink = static_cast<uint32_t>(sdivx(static_cast<int32_t>(a), static_cast<int32_t>(b)));
  });
}

void random_numbers(int count) {
  intr1(0);
  for (int i = 0; i < count; ++i) sink = static_cast<uint32_t>(intr1(100));
}

// Points on an 800 x 600 8-bit virtual screen in a temporary file, column by
// column as the demonstration's bars are drawn.
void points(int count) {
  // The screen is made in a folder of the probe's own, where no one else
  // can put a file or a link in its way.
  char folder[] = "/tmp/rt-probe-XXXXXX";
  if (!mkdtemp(folder)) return;
  const std::string name = std::string(folder) + "/screen.vscreen";
  setenv("FRAMEBUFFER", name.c_str(), 1);
  rt::setfbp();
  intr45(0x103);
  for (int i = 0; i < count; ++i) intr41(i / 600 % 800, i % 600, 9);
  unlink(name.c_str());
  rmdir(folder);
}

const probe_operation operations[] = {
    {"udiv-uniform", [](int n) { udiv_by(0, n); }},
    {"udiv-10", [](int n) { udiv_by(10, n); }},
    {"udiv-7", [](int n) { udiv_by(7, n); }},
    {"sdivx-uniform", [](int n) { sdivx_by(0, n); }},
    {"sdivx-10", [](int n) { sdivx_by(10, n); }},
    {"sdivx-7", [](int n) { sdivx_by(7, n); }},
    {"intr1-100", random_numbers},
    {"point", points},
};

}  // namespace

int main(int argc, char** argv) { return run_probe("instruction_probe", operations, argc, argv); }
