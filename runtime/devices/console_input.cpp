// Device 0: a line editor over device 1. A line is collected and echoed
// until its end character, then handed out one character per call.
#include <initializer_list>

#include "core/core.h"
#include "devices/devices.h"
#include "runtime.h"

namespace rt {
namespace {

constexpr int32_t backspace = 8;
constexpr int32_t line_room = 127;  // characters before the end character
constexpr int32_t line_step = 16;   // pen pixels per text line

bool ends_line(int32_t ch) { return ch == 13 || ch == 10 || ch == 26; }

// Control characters other than the line ends and tab show as ^ and a letter.
bool shown_as_caret(int32_t ch) { return ch < 32 && !ends_line(ch) && ch != 9; }

void echo(int32_t ch) {
  if (shown_as_caret(ch)) {
    putcharnow('^');
    putcharnow(ch + 64);
  } else {
    putcharnow(ch);
  }
}

// Erases the cells of one echoed character: two for any character below 32
// (a ^ form takes two; a tab, which moves to the next tab stop, gets the
// same two rather than one).
void erase(int32_t ch) {
  const int cells = ch < 32 ? 2 : 1;
  for (const int32_t byte : {backspace, int32_t{' '}, backspace})
    for (int i = 0; i < cells; ++i) putcharnow(byte);
}

int32_t deliver() {
  const int32_t ch = dseg.kbbuf[dseg.kbinx++];
  dseg.lastch = ch;
  return ch;
}

int32_t collect_line() {
  int32_t count = 0;
  for (;;) {
    const int32_t ch = chin1();
    if (ch == 0) {
      chin1();  // the scan code of a special key, which a line has no use for
      continue;
    }
    if (ch == backspace) {
      if (count > 0) erase(dseg.kbbuf[--count]);
      continue;
    }
    if (ends_line(ch) || count < line_room) {
      dseg.kbbuf[count++] = static_cast<uint8_t>(ch);
      echo(ch);
    }
    if (ch == 13 || ch == 26) putcharnow(10);
    if (ends_line(ch)) return count;
  }
}

}  // namespace

int32_t chin0() {
  if (dseg.kbinx < dseg.kbbufsiz) return deliver();
  const int32_t count = collect_line();
  dseg.penx = 0;
  dseg.peny += line_step;
  dseg.kbbufsiz = count;
  dseg.kbinx = 0;
  return deliver();
}

void openi0() {
  dseg.kbbufsiz = 0;
  dseg.kbinx = 0;
  openi1();
}

}  // namespace rt
