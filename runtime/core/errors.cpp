// Run-time errors, traps and the messages of the report.
#include <unistd.h>

#include "core/core.h"
#include "devices/devices.h"
#include "runtime.h"

namespace rt {
namespace {

constexpr const char* errmsg[15] = {
    ": DIV BY 0",   ": OUT OF MEMORY", ": I/O",       ": BAD OPCODE",     ": BAD INTRINSIC",
    ": DIV BY 0.0", ": OVERFLOW",      ": UNDERFLOW", ": FIX OVERFLOW",   ": SQRT < 0.0",
    ": LOG <= 0.0", ": EXP OVERFLOW",  ": OVERFLOW",  ": ATAN2(0.0,0.0)", ": VIDEO MODE",
};

constexpr char report_header[] = "\a\r\nRUN-TIME ERROR ";

}  // namespace

void exit_to(int32_t status) { throw exit_request{status, false}; }

void error(int32_t n) {
  dseg.errnum = n;
  if (n < 1 || n > 32) return;
  // Bit n - 1 of traps belongs to error n: with traps = 2, error 2 ends the run with status 2,
  // while error 3 stays in errnum and returns to the caller.
  if ((static_cast<uint32_t>(dseg.traps) >> (n - 1)) & 1u) exit_to(n);
}

void text(const char* s) {
  while (*s) putcharnow(static_cast<uint8_t>(*s++));
}

void crlf() {
  putcharnow(13);
  putcharnow(10);
}

void report_error() {
  text(report_header);
  // intout writes to the current device, so device 0 is selected to keep the number beside the
  // header.
  dseg.nowdev = 0;
  intout(dseg.errnum);
  if (dseg.errnum >= 1 && dseg.errnum <= 15) text(errmsg[dseg.errnum - 1]);
  crlf();
}

}  // namespace rt

extern "C" {

void intr16(int32_t status) { rt::exit_to(status); }

void intr17(int32_t mask) { dseg.traps = mask; }

// Fetching the number clears it, so the shutdown no longer reports that error.
int32_t intr22() {
  int32_t n = dseg.errnum;
  dseg.errnum = 0;
  return n;
}

}  // extern "C"
