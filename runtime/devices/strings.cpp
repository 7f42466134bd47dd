// The three string formats written to a device.
#include "devices/devices.h"
#include "runtime.h"

namespace {

const uint8_t* bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

void zero_terminated(const char* s) {
  for (const uint8_t* p = bytes(s); *p; ++p) rt::chout(*p);
}

}  // namespace

extern "C" {

// The last character has bit 7 set and belongs to the text.
void intr12(int32_t device, const char* s) {
  dseg.nowdev = device;
  for (const uint8_t* p = bytes(s);; ++p) {
    if (*p < 128) {
      rt::chout(*p);
      continue;
    }
    rt::chout(*p & 0x7F);
    return;
  }
}

void intr12a(int32_t device, const char* s) {
  dseg.nowdev = device;
  zero_terminated(s);
}

void intr255(int32_t device, const char* s) __attribute__((alias("intr12a")));

void intr12b(const char* s) { zero_terminated(s); }

// Ends at a 0 byte or a blank with bit 7 set; other bytes go out unchanged.
void intr71(int32_t device, const char* s) {
  dseg.nowdev = device;
  for (const uint8_t* p = bytes(s); *p != 0 && *p != 160; ++p) rt::chout(*p);
}

}  // extern "C"
