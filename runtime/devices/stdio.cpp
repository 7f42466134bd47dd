// Single-byte reads and writes of standard input and output.
#include <sys/ioctl.h>
#include <unistd.h>

#include "devices/devices.h"

namespace rt {

static_assert(FIONREAD == 21531);

void putcharnow(int32_t ch) {
  unsigned char byte = static_cast<unsigned char>(ch);
  if (write(1, &byte, 1) < 0) {
    // The result of the write is ignored.
  }
}

int32_t readstd() {
  int32_t word = 0;
  if (read(0, &word, 1) != 1) return 0;
  return word & 0xFF;
}

int32_t bytes_waiting() {
  int count = 0;
  if (ioctl(0, FIONREAD, &count) != 0) return 0;
  return count;
}

}  // namespace rt
