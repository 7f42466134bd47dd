// Devices 0 and 1 and the direct key read on arbitrary keyboard bytes, fed
// through standard input as a pipe. Whatever arrives, the line of device 0
// stays inside its buffer, ends with its end character and never hands out
// an editing key; device 1 gives bytes or scan codes of the table; every
// read ends once the input is used up.

#include <string>

#include "devices/devices.h"
#include "fuzz_support.h"

namespace {

bool ends_line(int32_t ch) { return ch == 13 || ch == 10 || ch == 26; }

// A scan code of the table's range. Bytes after Esc that add up to 0 (NUL
// bytes) match the first empty row, so a code without a key can come too.
bool known_scancode(int32_t code) {
  return code >= rt::first_scancode && code < rt::first_scancode + 76;
}

void check_line_state() {
  FUZZ_CHECK(dseg.kbbufsiz >= 0 && dseg.kbbufsiz <= 128);
  FUZZ_CHECK(dseg.kbinx >= 0 && dseg.kbinx <= dseg.kbbufsiz);
  FUZZ_CHECK(dseg.scancode == 0 || known_scancode(dseg.scancode));
}

// Device 0: lines of at most 127 characters and their end character.
void lines() {
  int32_t length = 0;
  for (;;) {
    const bool last_line_done = dseg.kbinx >= dseg.kbbufsiz;
    if (last_line_done && rt::bytes_waiting() == 0 && dseg.scancode == 0) return;
    const int32_t ch = intr7(0);
    check_line_state();
    FUZZ_CHECK(ch == dseg.lastch);
    FUZZ_CHECK(ch > 0 && ch <= 255 && ch != 8 && ch != 127);  // edited out
    FUZZ_CHECK(ch != 3 || dseg.cinflag);                      // Ctrl-C ends the program otherwise
    if (ends_line(ch)) {
      FUZZ_CHECK(dseg.kbinx == dseg.kbbufsiz);
      length = 0;
    } else {
      FUZZ_CHECK(++length <= 127);
    }
  }
}

// Device 1: a special key gives 0, then its scan code.
void keys() {
  bool code_next = false;
  for (;;) {
    if (rt::bytes_waiting() == 0 && dseg.scancode == 0) return;
    const bool pending = dseg.scancode != 0;
    const int32_t ch = intr7(1);
    check_line_state();
    if (pending) {
      FUZZ_CHECK(code_next && known_scancode(ch));
      code_next = false;
      continue;
    }
    FUZZ_CHECK(ch >= 0 && ch <= 255 && ch != 127);
    FUZZ_CHECK(ch == dseg.lastch);
    code_next = ch == 0 && dseg.scancode != 0;
    FUZZ_CHECK(ch != 0 || dseg.scancode == 0 || known_scancode(dseg.scancode));
  }
}

// The direct read: a byte, Esc alone, or minus a scan code.
void direct() {
  while (rt::bytes_waiting() > 0) {
    const int32_t key = intr89();
    FUZZ_CHECK((key >= 0 && key <= 255 && key != 127) || known_scancode(-key));
    FUZZ_CHECK(dseg.scancode == 0);
  }
}

void (*modes[])() = {lines, keys, direct};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::silence_stdout();
  fuzz::fresh_data_area();
  fuzz::input in(data, size);
  auto mode = in.pick(modes);
  intr75(in.flag());
  fuzz::stdin_from(in.rest());
  const bool ended = !fuzz::until_exit(mode);
  // Only Ctrl-C returns to the exit point, and only when the program
  // does not handle it itself.
  if (ended) FUZZ_CHECK(!dseg.cinflag && dseg.lastch == 3);
  return 0;
}
