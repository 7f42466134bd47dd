// Device 1: single keystrokes from the raw terminal, special keys as a 0
// followed by their scan code, and the direct key read beside it.
#include "devices/devices.h"
#include "runtime.h"

namespace rt {
namespace {

constexpr int32_t ctrl_c = 3;
constexpr int32_t esc = 27;
constexpr int32_t pause_key = 69;

// The Backspace key of the Linux console sends 127; programs expect 8.
int32_t backspace_as_8(int32_t byte) { return byte == 127 ? 8 : byte; }

}  // namespace

int32_t chin1() {
  if (dseg.scancode != 0) {
    const int32_t code = dseg.scancode;
    dseg.scancode = 0;
    return code;
  }
  int32_t ch = readstd();
  if (ch == 0) ch = 26;  // nothing read (or a NUL byte): end of input
  ch = backspace_as_8(ch);
  if (ch == esc && bytes_waiting() > 0) {
    dseg.scancode = getscan();
    ch = 0;
  }
  dseg.lastch = ch;
  if (ch == ctrl_c) {
    if (dseg.cinflag == 0) intr16(3);
    dseg.ctcflag = -1;
    return ch;
  }
  if (ch == 0 && dseg.scancode == pause_key) {
    // Pause holds the program until the next key, which is swallowed.
    dseg.scancode = 0;
    chin1();
    dseg.scancode = 0;
    dseg.lastch = 0;
  }
  return ch;
}

void openi1() {
  dseg.scancode = 0;
  while (bytes_waiting() > 0) readstd();
}

}  // namespace rt

extern "C" {

int32_t intr33() { return (dseg.scancode != 0 || rt::bytes_waiting() > 0) ? -1 : 0; }

void intr75(int32_t flag) { dseg.cinflag = flag != 0 ? -1 : 0; }

int32_t intr76() {
  const int32_t old = dseg.ctcflag;
  dseg.ctcflag = 0;
  return old;
}

// Bypasses device 1: no pending scan code, no Ctrl-C handling, no lastch.
int32_t intr89() {
  int32_t key = rt::backspace_as_8(rt::readstd());
  if (key == rt::esc && rt::bytes_waiting() > 0) key = -rt::getscan();
  if (key == -rt::pause_key) {
    intr89();
    return 0;
  }
  return key;
}

}  // extern "C"
