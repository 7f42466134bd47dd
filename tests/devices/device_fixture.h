// In-process device tests: every test starts from the data area as it was
// and gets it back afterwards; the ring of device 8 serves as a device
// whose input the test writes and whose output the test reads.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "devices/devices.h"
#include "runtime.h"

namespace devices_test {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = dseg;
    dseg.traps = 0;
    dseg.errnum = 0;
    dseg.backfl = 0;
  }
  void TearDown() override { dseg = saved_; }

  // Empties the ring and writes bytes into it for the next reads.
  static void feed(const std::string& bytes) {
    rt::psopno();
    for (unsigned char ch : bytes) rt::psout(ch);
  }

  // Everything left to read in the ring, up to the end-of-input mark.
  static std::string drain_ring() {
    std::string out;
    for (int32_t ch; (ch = rt::psin()) != 26;) out.push_back(static_cast<char>(ch));
    return out;
  }

  // What the writer puts out on device 8.
  template <typename Writer>
  static std::string written(Writer writer) {
    intr14(8);
    writer();
    return drain_ring();
  }

 private:
  rt_dseg saved_{};
};

}  // namespace devices_test
