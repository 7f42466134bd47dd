// Character, line-end, open, close and push-back intrinsics: each sets the
// current device and hands the work to the dispatch.
#include "devices/devices.h"
#include "runtime.h"

extern "C" {

int32_t intr7(int32_t device) {
  dseg.nowdev = device;
  return rt::chin();
}

void intr8(int32_t device, int32_t ch) {
  dseg.nowdev = device;
  rt::chout(ch);
}

void intr9(int32_t device) {
  dseg.nowdev = device;
  rt::chout(13);
  rt::chout(10);
}

void intr13(int32_t device) {
  dseg.nowdev = device;
  rt::openi();
}

void intr14(int32_t device) {
  dseg.nowdev = device;
  rt::openo();
}

void intr15(int32_t device) {
  dseg.nowdev = device;
  rt::close();
}

void intr83() { dseg.backfl = 1; }

}  // extern "C"
