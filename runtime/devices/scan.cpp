#include "devices/scan.h"

#include "devices/devices.h"
#include "devices/table.h"
#include "runtime.h"

namespace rt {

int32_t scan_char() {
  if (dseg.backfl || has_input()) return chin();
  chin();  // dumio does nothing; out of range raises run-time error 3
  return end_of_input;
}

}  // namespace rt
