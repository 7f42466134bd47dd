// Device 8: a ring of 256 bytes that keeps the last 255 written. The
// start-up writes the command-line words into it; the application reads
// them back like any other input, and may write and read its own bytes.
#include "devices/devices.h"
#include "devices/scan.h"
#include "runtime.h"

namespace rt {
namespace {

int32_t advance(int32_t index) { return (index + 1) & 0xFF; }

}  // namespace

void psopno() {
  dseg.pswrite = 0;
  dseg.psstart = 0;
  dseg.psread = 0;
}

// Reading starts again at the oldest byte kept.
void psopni() { dseg.psread = dseg.psstart; }

int32_t psin() {
  int32_t ch = end_of_input;
  if (dseg.psread != dseg.pswrite) {
    ch = dseg.pbuf[dseg.psread & 0xFF];
    dseg.psread = advance(dseg.psread);
  }
  dseg.lastch = ch;
  return ch;
}

// A full ring drops its oldest byte, and the reader loses its oldest
// unread byte when the writer catches up with it.
void psout(int32_t ch) {
  dseg.pbuf[dseg.pswrite & 0xFF] = static_cast<uint8_t>(ch);
  dseg.pswrite = advance(dseg.pswrite);
  if (dseg.pswrite == dseg.psstart) dseg.psstart = advance(dseg.psstart);
  if (dseg.pswrite == dseg.psread) dseg.psread = advance(dseg.psread);
}

// The same as one psout per byte. The write position reaches a position p
// after ((p - write - 1) & 0xFF) + 1 bytes; from then on p is pushed along
// with every byte and ends just ahead of it.
void psout_run(const uint8_t* s, int32_t n) {
  if (n <= 0) return;
  const int32_t write = dseg.pswrite;
  for (int32_t i = 0; i < n; ++i) dseg.pbuf[(write + i) & 0xFF] = s[i];
  const int32_t end = (write + n) & 0xFF;
  auto pushed = [write, n, end](int32_t p) {
    return ((p - write - 1) & 0xFF) + 1 <= n ? advance(end) : p;
  };
  dseg.psstart = pushed(dseg.psstart);
  dseg.psread = pushed(dseg.psread);
  dseg.pswrite = end;
}

}  // namespace rt
