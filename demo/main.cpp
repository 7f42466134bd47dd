// The application body: screen, data and shared speed word, then ten
// processes, each given its role by its process number.
#include "demo.h"

namespace demo {
namespace {

constexpr int32_t graphic_screen = 6;
constexpr int32_t mode_800x600x8 = 0x103;
constexpr int32_t setup_failed = 1;

// Ends the program after a failed set-up, with the reason on the screen at
// the pen, which the help line left at the start of the next text row.
[[noreturn]] void setupfailure(const char* reason) {
  intr12(graphic_screen, reason);
  intr16(setup_failed);
}

}  // namespace
}  // namespace demo

extern "C" int32_t progrm() {
  using namespace demo;
  makeglobals();
  intr45(mode_800x600x8);
  intr43(320, 64);  // centred on the fifth text row
  intr12(graphic_screen, title.get());
  intr43(576, 552);  // flush right, three text rows above the bottom
  intr12(graphic_screen, helpline.get());

  int32_t& index = rt::level<0>()[global::index];
  for (index = 0; index <= 99; ++index) values()[index] = intr1(100);

  setspeedcell(intr107(4));
  // Without the shared word the speed could be neither read nor set.
  if (!speedcell()) setupfailure(shmerror.get());
  *speedcell() = startspeed;

  procno() = intr105(9);
  if (procno() == 0) speedcontrol();
  if (procno() < 1 || procno() > 9) setupfailure(forkerror.get());
  const role& mine = roles[procno() - 1];
  mine.sort(mine.x, mine.y);
  intr106(procno());
  return procno();
}
