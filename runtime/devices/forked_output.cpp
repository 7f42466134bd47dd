// Buffered output after a fork: each byte reaches its file once, from the
// process that wrote it.
#include "core/core.h"
#include "devices/devices.h"
#include "runtime.h"

namespace rt {

void forget_inherited_output() {
  dseg.outinx = 0;
  dseg.prinx = 0;
}

}  // namespace rt
