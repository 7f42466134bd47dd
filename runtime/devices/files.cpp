// Device 3: files through handles attached by intr24, read and written
// either one system call per character or in blocks of 1024 bytes.
#include <unistd.h>

#include "core/core.h"
#include "devices/devices.h"
#include "devices/scan.h"
#include "runtime.h"

namespace rt {
namespace {

constexpr int32_t block_size = sizeof inbuf;
constexpr int32_t buffered_input = 'I';
constexpr int32_t buffered_output = 'O';

// The end of input: the mark once, then run-time error 3 on every further
// read past it (still giving the mark when the trap is off).
int32_t end_reached() {
  if (dseg.eofflag != 0) error(3);
  dseg.eofflag = end_of_input;
  return end_of_input;
}

int32_t next_buffered() {
  if (dseg.ininx >= dseg.inbufsiz) {
    dseg.inbufsiz = static_cast<int32_t>(read(dseg.infd, inbuf, block_size));
    dseg.ininx = 0;
    if (dseg.inbufsiz <= 0) return end_reached();
  }
  return inbuf[dseg.ininx++];
}

int32_t next_unbuffered() {
  uint8_t byte = 0;
  if (read(dseg.infd, &byte, 1) <= 0) return end_reached();
  return byte;
}

}  // namespace

// Rewinds the input; a terminal or a pipe cannot seek and simply goes on.
void openi3() {
  if (dseg.inbufflg == buffered_input) {
    dseg.inbufsiz = block_size;
    dseg.ininx = block_size;
  }
  lseek(dseg.infd, 0, SEEK_SET);
  dseg.eofflag = 0;
}

// Rewinds the output without shortening the file; bytes still waiting in
// the buffer are dropped.
void openo3() {
  if (dseg.outbufflg == buffered_output) {
    dseg.outbufsiz = block_size;
    dseg.outinx = 0;
  }
  lseek(dseg.outfd, 0, SEEK_SET);
}

int32_t chin3() {
  const int32_t ch = dseg.inbufflg == buffered_input ? next_buffered() : next_unbuffered();
  dseg.lastch = ch;
  return ch;
}

void chout3(int32_t ch) {
  const uint8_t byte = static_cast<uint8_t>(ch);
  if (dseg.outbufflg != buffered_output) {
    if (write(dseg.outfd, &byte, 1) != 1) error(3);
    return;
  }
  // Buffered output before the device was opened for output has no
  // block size yet: the character is lost.
  if (dseg.outbufsiz <= 0) return;
  outbuf[dseg.outinx++] = byte;
  if (dseg.outinx < dseg.outbufsiz) return;
  dseg.outinx = 0;  // the block is gone even when the write was short
  if (write(dseg.outfd, outbuf, static_cast<size_t>(dseg.outbufsiz)) != dseg.outbufsiz) error(3);
}

// Writes out buffered output; a short write keeps it for another close.
void close3() {
  if (dseg.outbufflg != buffered_output || dseg.outinx <= 0) return;
  if (write(dseg.outfd, outbuf, static_cast<size_t>(dseg.outinx)) != dseg.outinx) {
    error(3);
    return;
  }
  dseg.outinx = 0;
}

void write_out3_now() {
  const int32_t count = dseg.outinx;
  if (dseg.outbufflg != buffered_output || count <= 0 || count > block_size) return;
  if (write(dseg.outfd, outbuf, static_cast<size_t>(count)) == count) dseg.outinx = 0;
}

}  // namespace rt

extern "C" {

// The letter folded to lower case picks the side; the letter itself, kept
// unchanged, picks the buffering.
void intr24(int32_t handle, int32_t letter) {
  switch (letter | 0x20) {
    case 'i':
      dseg.infd = handle;
      dseg.inbufflg = letter;
      dseg.eofflag = 0;
      return;
    case 'o':
      dseg.outfd = handle;
      dseg.outbufflg = letter;
      return;
    default:
      rt::error(3);
  }
}

// Closes the current device. The handle stays open: it may still be
// attached to device 3, and releasing it would let a later open reuse its
// number under the device's feet.
void intr32(int32_t) { rt::close(); }

}  // extern "C"
