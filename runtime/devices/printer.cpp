// Devices 2 and 5: the printer, one write per character or in blocks of
// 256 bytes. The printer's handle printfd is opened by the start-up.
#include <unistd.h>

#include "core/core.h"
#include "devices/devices.h"
#include "runtime.h"

namespace rt {
namespace {

constexpr int32_t block_size = sizeof prbuf;

// Writes count bytes of prbuf in one write; true when all went out.
bool write_block(int32_t count) {
  return write(dseg.printfd, prbuf, static_cast<size_t>(count)) == count;
}

}  // namespace

// Without a printer the character is lost silently.
void prout(int32_t ch) {
  const uint8_t byte = static_cast<uint8_t>(ch);
  if (write(dseg.printfd, &byte, 1) < 0) {
    // Device 2 never reports anything.
  }
}

// Bytes not yet written are dropped.
void openo5() { dseg.prinx = 0; }

// A full block goes out at once and is gone even when the write was short.
void prout5(int32_t ch) {
  prbuf[dseg.prinx++] = static_cast<uint8_t>(ch);
  if (dseg.prinx < block_size) return;
  dseg.prinx = 0;
  if (!write_block(block_size)) error(3);
}

// A short write keeps the bytes so that a later close tries again.
void close5() {
  if (dseg.prinx == 0) return;
  if (!write_block(dseg.prinx)) {
    error(3);
    return;
  }
  dseg.prinx = 0;
}

void write_out5_now() {
  const int32_t count = dseg.prinx;
  if (count > 0 && count <= block_size && write_block(count)) dseg.prinx = 0;
}

}  // namespace rt
