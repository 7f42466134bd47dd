// The dispatch on the current device: its three kinds of device check, the
// push-back flag and the devices that do nothing.
#include <climits>
#include <string>

#include "core/core.h"
#include "device_fixture.h"

namespace {

using devices_test::DeviceTest;
class Dispatch : public DeviceTest {};

enum class op { openi, openo, chin, chout, close };

void run(op o, int32_t device) {
  dseg.nowdev = device;
  switch (o) {
    case op::openi:
      rt::openi();
      break;
    case op::openo:
      rt::openo();
      break;
    case op::chin:
      rt::chin();
      break;
    case op::chout:
      rt::chout('x');
      break;
    case op::close:
      rt::close();
      break;
  }
}

struct check_case {
  op o;
  int32_t device;
  bool accepted;
};

// Device 8 with selector bits shows which part of nowdev each check uses.
constexpr check_case checks[] = {
    {op::openi, 9, false},
    {op::openi, -1, false},
    {op::openi, 0x108, false},
    {op::openo, 9, false},
    {op::openo, 0x108, true},
    {op::openo, 0x10008, true},
    {op::openo, 0x1FF, false},
    {op::openo, -1, false},
    {op::chin, 9, false},
    {op::chin, -1, false},
    {op::chin, 0x108, false},
    {op::chout, 9, false},
    {op::chout, 0x108, true},
    {op::chout, 0x308, true},
    {op::chout, 0x408, false},
    {op::chout, -1, false},
    {op::close, 9, false},
    {op::close, 0x108, false},
    {op::close, INT32_MIN + 8, false},
    {op::openi, 8, true},
    {op::close, 8, true},
    // 262 is device 6 with font selector 1.
    {op::openo, 262, true},
    {op::chout, 262, true},
    {op::openi, 262, false},
    {op::chin, 262, false},
    {op::close, 262, false},
};

}  // namespace

TEST_F(Dispatch, DeviceChecksUseTheirPartOfTheDeviceNumber) {
  for (const auto& c : checks) {
    SCOPED_TRACE(testing::Message()
                 << "op " << static_cast<int>(c.o) << " device 0x" << std::hex << c.device);
    dseg.errnum = 0;
    run(c.o, c.device);
    EXPECT_EQ(dseg.errnum, c.accepted ? 0 : 3);
    EXPECT_EQ(dseg.nowdev, c.device);
  }
}

TEST_F(Dispatch, OutOfRangeIsFatalWhenTrappedAndGivesThreeWhenNot) {
  for (int32_t device : {9, -1, 255, 0x106}) {
    SCOPED_TRACE(device);
    intr17(-1);
    EXPECT_THROW(intr7(device), rt::exit_request);
    intr17(0);
    dseg.errnum = 0;
    EXPECT_EQ(intr7(device), 3);
    EXPECT_EQ(dseg.errnum, 3);
  }
  try {
    intr17(-1);
    intr8(9, 'x');
    FAIL() << "returned";
  } catch (const rt::exit_request& r) {
    EXPECT_EQ(r.status, 3);
  }
}

TEST_F(Dispatch, OutputKeepsTheSelectorAndOnlyTheLowByteOpens) {
  // Output with a selector reaches the device; open for output with high
  // bits empties the ring, as opening device 8 does.
  feed("old");
  intr14(0x70008);
  intr8(0x208, 'n');
  intr8(0x108, 'e');
  intr8(8, 'w');
  EXPECT_EQ(drain_ring(), "new");
  EXPECT_EQ(dseg.nowdev, 8);
}

TEST_F(Dispatch, PushBackDeliversLastCharacterOnceOnAnyDevice) {
  feed("ab");
  EXPECT_EQ(intr7(8), 'a');
  intr83();
  EXPECT_EQ(intr7(9), 'a');  // no device check for the pushed-back character
  EXPECT_EQ(dseg.errnum, 0);
  EXPECT_EQ(intr7(9), 3);  // the next read is a normal one
  EXPECT_EQ(dseg.errnum, 3);
  EXPECT_EQ(intr7(8), 'b');
  EXPECT_EQ(dseg.lastch, 'b');
  intr83();
  EXPECT_EQ(intr7(4), 'b');
  EXPECT_EQ(intr7(8), 26);
}

TEST_F(Dispatch, SilentDevicesAcceptEverythingAndDeliverZero) {
  feed("q");
  intr7(8);  // lastch is q
  for (int32_t device : {2, 4, 5, 7}) {
    SCOPED_TRACE(device);
    EXPECT_EQ(intr7(device), 0);
    EXPECT_EQ(dseg.lastch, 'q');
  }
  for (int32_t device : {4, 7}) {
    intr13(device);
    intr14(device);
    intr8(device, 'x');
    intr15(device);
  }
  EXPECT_EQ(dseg.errnum, 0);
}

TEST_F(Dispatch, OpenAndCloseIntrinsicsReachTheHandlers) {
  feed("xyz");
  EXPECT_EQ(intr7(8), 'x');
  EXPECT_EQ(intr7(8), 'y');
  intr13(8);  // rewinds the ring for reading
  EXPECT_EQ(intr7(8), 'x');
  intr15(8);  // device 8 has no close: nothing moves
  EXPECT_EQ(intr7(8), 'y');
  intr14(8);
  EXPECT_EQ(intr7(8), 26);
}
