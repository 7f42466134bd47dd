// Reading and writing reals as text on a named device.
#include "numbers/numbers.h"
#include "runtime.h"

extern "C" {

double intr47(int32_t device) {
  dseg.nowdev = device;
  return rt::flin();
}

void intr48(int32_t device, double x) {
  dseg.nowdev = device;
  rt::flout(x);
}

}  // extern "C"
