// A test application: nine children each set 200 modes, one after another
// and all at once with the others, drawing a pixel after each; the parent
// says "joined" once they have ended and returns. The parent sets the
// first mode before the children are made; its shutdown waits for a key.
// MODES names the modes by number, separated by commas (0x13 when unset).
#include <cstdlib>
#include <vector>

#include "core/core.h"
#include "runtime.h"

extern "C" int32_t progrm() {
  std::vector<int32_t> modes;
  const char* list = std::getenv("MODES");
  for (const char* p = list ? list : "0x13"; *p;) {
    char* end = nullptr;
    modes.push_back(static_cast<int32_t>(std::strtol(p, &end, 0)));
    p = *end == ',' ? end + 1 : end;
  }
  intr45(modes[0]);
  const int32_t me = intr105(9);
  if (me > 0) {
    for (int32_t i = 0; i < 200; ++i) {
      intr45(modes[static_cast<size_t>(i + me) % modes.size()]);
      intr41(me, me, 15);
    }
    intr106(me);
  }
  intr106(0);
  rt::text("joined");
  return 0;
}
