// Reading the ring of device 8 byte by byte as psin does, with the read
// position and the last character in registers instead of the data area;
// finish() stores them. Only while reads_ring() holds, and nothing else may
// use the ring between the first next() and finish().
#pragma once

#include <cstdint>

#include "devices/scan.h"
#include "runtime.h"

namespace rt {

class ring_reader {
 public:
  int32_t next() {
    int32_t ch = end_of_input;
    if (read_ != write_) {
      ch = dseg.pbuf[read_ & 0xFF];
      read_ = (read_ + 1) & 0xFF;
    }
    last_ = ch;
    return ch;
  }
  void finish() const {
    dseg.psread = read_;
    dseg.lastch = last_;
  }

 private:
  int32_t read_ = dseg.psread;
  const int32_t write_ = dseg.pswrite;
  int32_t last_ = dseg.lastch;
};

}  // namespace rt
