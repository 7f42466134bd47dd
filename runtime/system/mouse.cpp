// Mouse input: 3-byte PS/2 packets from the mouse device, read without
// waiting. Movement adds to the position one mickey per pixel.
#include "system/mouse.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/device_open.h"
#include "platform/paths.h"
#include "runtime.h"

namespace {

// The descriptor this process opened last; given back when the mouse is
// opened again, so that mode sets do not pile up descriptors.
int opened = -1;

int32_t clamp(int32_t v, int32_t high) { return v < 0 ? 0 : v > high ? high : v; }

int32_t wrapped_difference(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace

namespace rt {

void readmice() {
  if (dseg.micefd < 0 || read(dseg.micefd, dseg.micemem, 3) != 3) {
    dseg.micedx = 0;
    dseg.micedy = 0;
    return;
  }
  const uint8_t* packet = dseg.micemem;
  dseg.micebut = packet[0] & 7;
  int32_t dx = packet[1] - ((packet[0] & 0x10) ? 256 : 0);
  int32_t dy = -(packet[2] - ((packet[0] & 0x20) ? 256 : 0));
  dseg.micedx = dx;
  dseg.micedy = dy;
  dseg.mickx = static_cast<int32_t>(static_cast<uint32_t>(dseg.mickx) + static_cast<uint32_t>(dx));
  dseg.micky = static_cast<int32_t>(static_cast<uint32_t>(dseg.micky) + static_cast<uint32_t>(dy));
}

}  // namespace rt

extern "C" {

int32_t intr85() {
  // The viewer's mouse is a FIFO; a folder, a socket or a block device is
  // no mouse.
  const int fd =
      rt::open_device(rt::mouse_path(), O_RDONLY | O_NONBLOCK, rt::stand_in::file_or_fifo);
  if (opened >= 0) close(opened);
  opened = fd;
  dseg.micefd = fd;
  if (fd < 0) return 0;
  dseg.mickx = dseg.micky = dseg.mickx0 = dseg.micky0 = 0;
  dseg.micebut = 0;
  dseg.mouseptron = 0;
  dseg.micex = dseg.mousex = dseg.scrwidth / 2;
  dseg.micey = dseg.mousey = dseg.scrheight / 2;
  return -1;
}

int32_t* intr86() {
  rt::readmice();
  dseg.micex = clamp(dseg.micex + dseg.micedx, dseg.scrwidth);
  dseg.micey = clamp(dseg.micey + dseg.micedy, dseg.scrheight);
  return &dseg.micex;
}

int32_t* intr87() {
  rt::readmice();
  // The totals wrap, so their difference is taken modulo 2^32 as well.
  dseg.mickdx = wrapped_difference(dseg.mickx, dseg.mickx0);
  dseg.mickx0 = dseg.mickx;
  dseg.mickdy = wrapped_difference(dseg.micky, dseg.micky0);
  dseg.micky0 = dseg.micky;
  return &dseg.mickdx;
}

}  // extern "C"
