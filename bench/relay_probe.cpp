// Runs COUNT refreshes of the relay in one of the demonstration's
// situations, each between two marker calls, so that an instruction
// counter outside the program charges only the refreshes.
// scripts/instruction-counts.sh runs its ARMv6 build under qemu's
// execution trace.
//
// Usage: relay_probe OPERATION COUNT
#include "probe_main.h"
#include "relay_scene.h"

// What lies between a call of the first and one of the second is counted.
extern "C" __attribute__((noinline)) void relay_probe_begin() { asm volatile(""); }
extern "C" __attribute__((noinline)) void relay_probe_end() { asm volatile(""); }

namespace {

volatile uint32_t sink;

// COUNT times: prepare, then one counted refresh.
template <typename Prepare>
void counted(int count, relay_scene::scene& s, Prepare prepare) {
  s.refresh();  // the first shows everything
  for (int i = 0; i < count; ++i) {
    prepare();
    relay_probe_begin();
    sink = s.refresh();
    relay_probe_end();
  }
}

void idle(int count) {
  relay_scene::scene s;
  counted(count, s, [&] { s.refresh(); });  // the one before found nothing either
}

void pace(int count) {
  relay_scene::scene s;
  counted(count, s, [&] { s.redraw_bars(); });
}

void every_pixel_from_still(int count) {
  relay_scene::scene s;
  counted(count, s, [&] {
    s.refresh();
    s.change_every_pixel();
  });
}

void every_pixel_while_changing(int count) {
  relay_scene::scene s;
  counted(count, s, [&] {
    s.change_every_pixel();
    s.refresh();
    s.change_every_pixel();
  });
}

void redraw(int count) {
  relay_scene::scene s;
  counted(count, s, [&] { s.view.forget(); });
}

const probe_operation operations[] = {
    {"relay-idle", idle},
    {"relay-pace", pace},
    {"relay-every-pixel-from-still", every_pixel_from_still},
    {"relay-every-pixel-while-changing", every_pixel_while_changing},
    {"relay-redraw", redraw},
};

}  // namespace

int main(int argc, char** argv) { return run_probe("relay_probe", operations, argc, argv); }
