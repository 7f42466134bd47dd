// Devices 2 and 5 on a printer that is a file (or missing).
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "core/core.h"
#include "device_fixture.h"
#include "harness/temp_folder.h"

namespace {

using devices_test::DeviceTest;
using rt_test::temp_folder;

class Printer : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    folder_.write("lp", "");
    dseg.printfd = open(folder_.path("lp").c_str(), O_WRONLY);
    ASSERT_GE(dseg.printfd, 0);
    intr14(5);
  }
  void TearDown() override {
    ::close(dseg.printfd);
    DeviceTest::TearDown();
  }

  std::string printed() const { return folder_.read("lp"); }

  static void print(int device, int count, char first = 'a') {
    for (int i = 0; i < count; ++i) intr8(device, first + i % 26);
  }

  temp_folder folder_;
};

}  // namespace

TEST_F(Printer, BlockPrinterHolds255AndWritesTheBlockWithThe256th) {
  print(5, 255);
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(dseg.prinx, 255);
  print(5, 1, 'Z');
  EXPECT_EQ(printed().size(), 256u);
  EXPECT_EQ(printed().back(), 'Z');
  EXPECT_EQ(dseg.prinx, 0);
  print(5, 10, 'A');
  intr15(5);
  EXPECT_EQ(printed().substr(256), "ABCDEFGHIJ");
  intr15(5);  // nothing held: nothing written
  EXPECT_EQ(printed().size(), 266u);
  EXPECT_EQ(dseg.errnum, 0);
}

TEST_F(Printer, OpeningTheBlockPrinterDropsHeldBytes) {
  print(5, 100);
  intr14(5);
  print(5, 3, 'x');
  intr15(5);
  EXPECT_EQ(printed(), "xyz");
}

TEST_F(Printer, DirectPrinterWritesEachCharacter) {
  intr8(2, 'p');
  intr8(0x302, 'q');  // other devices ignore the selector bits
  EXPECT_EQ(printed(), "pq");
}

TEST_F(Printer, WithoutAPrinterTheBlockAndTheCloseRaiseTheError) {
  ::close(dseg.printfd);
  dseg.printfd = -1;
  print(2, 5);  // device 2 never reports
  EXPECT_EQ(dseg.errnum, 0);
  print(5, 256);
  EXPECT_EQ(dseg.errnum, 3);
  EXPECT_EQ(dseg.prinx, 0);  // the block is dropped
  dseg.errnum = 0;
  print(5, 10);
  intr15(5);
  EXPECT_EQ(dseg.errnum, 3);
  EXPECT_EQ(dseg.prinx, 10);  // kept for a later close
  intr17(-1);
  EXPECT_THROW(intr15(5), rt::exit_request);
  print(5, 245);
  EXPECT_THROW(print(5, 1), rt::exit_request);
  intr17(0);
  // A printer that appears later takes the held bytes at the next close.
  dseg.printfd = open(folder_.path("lp").c_str(), O_WRONLY);
  print(5, 4, 'k');
  intr15(5);
  EXPECT_EQ(printed(), "klmn");
}
