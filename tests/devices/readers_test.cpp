// The decimal and hexadecimal readers, fed through the ring of device 8,
// and their behaviour on devices that deliver nothing.
#include <string>

#include "core/core.h"
#include "device_fixture.h"

namespace {

using devices_test::DeviceTest;
class Readers : public DeviceTest {};

struct read_case {
  const char* input;
  int32_t value;
  const char* left;  // what the ring still holds afterwards
};

}  // namespace

TEST_F(Readers, Decimal) {
  const read_case cases[] = {
      {"  -12_345x!", -12345, "!"},
      {"--5", 5, ""},
      {"- 5;", 5, ""},
      {"12-3", 12, "3"},
      {"\x1a", 0, ""},
      {"-\x1a", 0, ""},
      {"", 0, ""},
      {"4294967297 ", 1, ""},  // wraps without a report
      {"2147483648", INT32_MIN, ""},
      {"-2147483648", INT32_MIN, ""},
      {"-_7_0 ", -70, ""},
      {"_7 8", 7, "8"},  // "_" before the first digit restarts the scan
      {"+9.5", 9, "5"},
      {"abc 12 \r", 12, "\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    feed(c.input);
    EXPECT_EQ(intr10(8), c.value);
    EXPECT_EQ(drain_ring(), c.left);
  }
}

TEST_F(Readers, Hexadecimal) {
  const read_case cases[] = {
      {"DEAD_BEEF", static_cast<int32_t>(0xDEADBEEF), ""},
      {"123456789", 0x12345678, "9"},  // the ninth digit stays unread
      {"0x1F", 0, "1F"},
      {"zz7 ", 7, ""},
      {"_a_b_", 0xAB, ""},
      {"ffffffff", -1, ""},
      {"\x1a", 0, ""},
      {"G9", 9, ""},
      {"9\xC1", 9, ""},  // bit 7 set: not a letter
      {"`1", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    feed(c.input);
    EXPECT_EQ(intr26(8), c.value);
    EXPECT_EQ(drain_ring(), c.left);
  }
}

TEST_F(Readers, EndingCharacterCanBePushedBack) {
  feed("42,7");
  EXPECT_EQ(intr10(8), 42);
  EXPECT_EQ(dseg.lastch, ',');
  intr83();
  EXPECT_EQ(intr7(8), ',');
  feed("9");
  intr7(8);
  intr83();  // the pushed-back digit starts the next number
  feed("1 ");
  EXPECT_EQ(intr10(8), 91);
  feed("c");
  intr7(8);
  intr83();
  feed("d");
  EXPECT_EQ(intr26(8), 0xCD);
}

TEST_F(Readers, DevicesWithoutInputEndTheNumberAtOnce) {
  feed("5");
  for (int32_t device : {2, 4, 5, 7}) {
    SCOPED_TRACE(device);
    EXPECT_EQ(intr10(device), 0);
    EXPECT_EQ(intr26(device), 0);
    EXPECT_EQ(dseg.nowdev, device);
    EXPECT_EQ(dseg.errnum, 0);
  }
  EXPECT_EQ(drain_ring(), "5");
}

TEST_F(Readers, OutOfRangeDeviceRaisesTheErrorAndEndsTheNumber) {
  for (int32_t device : {9, -1}) {
    SCOPED_TRACE(device);
    dseg.errnum = 0;
    EXPECT_EQ(intr10(device), 0);
    EXPECT_EQ(dseg.errnum, 3);
    dseg.errnum = 0;
    EXPECT_EQ(intr26(device), 0);
    EXPECT_EQ(dseg.errnum, 3);
    intr17(-1);
    EXPECT_THROW(intr10(device), rt::exit_request);
    EXPECT_THROW(intr26(device), rt::exit_request);
    intr17(0);
  }
}
