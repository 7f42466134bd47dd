// Mouse input: packets through a pipe where the mouse device would be.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "harness/temp_folder.h"
#include "runtime.h"
#include "system/mouse.h"

namespace {

class MouseInput : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
    dseg.micefd = fds[0];
    writer_ = fds[1];
    dseg.scrwidth = 800;
    dseg.scrheight = 600;
    dseg.micex = 400;
    dseg.micey = 300;
    dseg.mickx = dseg.micky = dseg.mickx0 = dseg.micky0 = 0;
    dseg.micebut = 0;
  }
  void TearDown() override {
    close(dseg.micefd);
    close(writer_);
    dseg = saved_;
  }
  void send(std::vector<uint8_t> bytes) {
    ASSERT_EQ(write(writer_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  int writer_ = -1;
  rt_dseg saved_ = dseg;
};

TEST_F(MouseInput, PacketsGiveMovementAndButtons) {
  const struct {
    std::vector<uint8_t> packet;
    int32_t dx, dy, buttons;
  } cases[] = {
      {{0x08, 0x05, 0x03}, 5, -3, 0},      // right and up
      {{0x19, 0xFB, 0x00}, -5, 0, 1},      // left, left button
      {{0x28, 0x00, 0xFD}, 0, 3, 0},       // down
      {{0x0A, 0x00, 0x00}, 0, 0, 2},       // right button
      {{0x0C, 0x80, 0x7F}, 128, -127, 4},  // middle button, large moves
      {{0x3F, 0x00, 0x00}, -256, 256, 7},  // the 9-bit extremes
      {{0xC8, 0x01, 0x01}, 1, -1, 0},      // overflow bits are ignored
  };
  int32_t kx = 0, ky = 0;
  for (const auto& c : cases) {
    send(c.packet);
    rt::readmice();
    EXPECT_EQ(dseg.micedx, c.dx) << int(c.packet[0]);
    EXPECT_EQ(dseg.micedy, c.dy) << int(c.packet[0]);
    EXPECT_EQ(dseg.micebut, c.buttons) << int(c.packet[0]);
    kx += c.dx;
    ky += c.dy;
    EXPECT_EQ(dseg.mickx, kx);
    EXPECT_EQ(dseg.micky, ky);
  }
}

TEST_F(MouseInput, NoWholePacketIsNoMovement) {
  send({0x19, 0xFB, 0x00});
  rt::readmice();
  send({0x09, 0x05});  // a short read counts as no packet
  int32_t* position = intr86();
  EXPECT_EQ(position, &dseg.micex);
  EXPECT_EQ(dseg.micedx, 0);
  EXPECT_EQ(dseg.micedy, 0);
  EXPECT_EQ(dseg.micebut, 1);  // buttons and totals stay
  EXPECT_EQ(dseg.mickx, -5);
  EXPECT_EQ(position[0], 400);
  EXPECT_EQ(position[1], 300);
  dseg.micefd = -1;  // a mouse that could not be opened
  intr86();
  EXPECT_EQ(dseg.micedx, 0);
  EXPECT_EQ(dseg.micex, 400);
}

TEST_F(MouseInput, PositionIsClampedToTheScreenBothEndsIncluded) {
  const struct {
    int32_t x, y;
    std::vector<uint8_t> packet;
    int32_t want_x, want_y;
  } cases[] = {
      {3, 300, {0x18, 0xFB, 0x00}, 0, 300},      // 5 left from 3
      {799, 300, {0x08, 0x05, 0x00}, 800, 300},  // 5 right from width - 1
      {400, 2, {0x08, 0x00, 0x05}, 400, 0},      // 5 up from 2
      {400, 598, {0x28, 0x00, 0xFB}, 400, 600},  // 5 down from 598
      {10, 10, {0x08, 0x02, 0x03}, 12, 7},
  };
  for (const auto& c : cases) {
    dseg.micex = c.x;
    dseg.micey = c.y;
    send(c.packet);
    int32_t* p = intr86();
    EXPECT_EQ(p[0], c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(p[1], c.want_y) << c.x << "," << c.y;
    EXPECT_EQ(p[2], dseg.micebut);
  }
}

TEST_F(MouseInput, RawMovementCountsPacketsReadByEither) {
  send({0x08, 0x05, 0x03});
  intr86();
  send({0x08, 0x02, 0x00});
  intr86();
  send({0x18, 0xFF, 0x00});
  int32_t* d = intr87();
  EXPECT_EQ(d, &dseg.mickdx);
  EXPECT_EQ(d[0], 6);
  EXPECT_EQ(d[1], -3);
  EXPECT_EQ(dseg.micex, 407);  // the packet read by intr87 does not move it
  d = intr87();                // nothing since
  EXPECT_EQ(d[0], 0);
  EXPECT_EQ(d[1], 0);
}

TEST_F(MouseInput, RawMovementWrapsWithTheRunningTotals) {
  // Totals just short of the 32-bit ends, as after a long time of movement:
  // the next packet carries them over, and the movement is still its own.
  struct wrap {
    int32_t total_x, total_y;
    std::vector<uint8_t> packet;
    int32_t dx, dy;
  };
  const wrap cases[] = {
      {INT32_MAX - 2, INT32_MIN + 1, {0x08, 0x05, 0x03}, 5, -3},
      {INT32_MIN + 1, INT32_MAX - 1, {0x38, 0xFB, 0xFD}, -5, 3},
  };
  for (const auto& c : cases) {
    dseg.mickx = dseg.mickx0 = c.total_x;
    dseg.micky = dseg.micky0 = c.total_y;
    send(c.packet);
    const int32_t* d = intr87();
    EXPECT_EQ(d[0], c.dx);
    EXPECT_EQ(d[1], c.dy);
  }
}

class MouseOpen : public ::testing::Test {
 protected:
  void TearDown() override {
    unsetenv("RT_MOUSE");
    if (!fifo_.empty()) unlink(fifo_.c_str());
    dseg = saved_;
  }
  std::string fifo_;
  rt_dseg saved_ = dseg;
};

TEST_F(MouseOpen, OpeningCentresThePositionAndResetsTheTotals) {
  fifo_ = ::testing::TempDir() + "mouse_fifo_" + std::to_string(getpid());
  ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
  setenv("RT_MOUSE", fifo_.c_str(), 1);
  dseg.scrwidth = 801;
  dseg.scrheight = 600;
  dseg.mickx = dseg.micky = dseg.mickx0 = dseg.micky0 = 9;
  dseg.micebut = 3;
  dseg.mouseptron = 1;
  ASSERT_EQ(intr85(), -1);
  EXPECT_GE(dseg.micefd, 0);
  EXPECT_EQ(dseg.micex, 400);
  EXPECT_EQ(dseg.mousex, 400);
  EXPECT_EQ(dseg.micey, 300);
  EXPECT_EQ(dseg.mousey, 300);
  EXPECT_EQ(dseg.mickx + dseg.micky + dseg.mickx0 + dseg.micky0 + dseg.micebut, 0);
  EXPECT_EQ(dseg.mouseptron, 0);

  // Movement written into the device arrives without waiting.
  int writer = open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const uint8_t packet[] = {0x08, 0x05, 0x03};
  ASSERT_EQ(write(writer, packet, 3), 3);
  EXPECT_EQ(intr86()[0], 405);
  EXPECT_EQ(intr86()[0], 405);  // and an empty device does not block
  close(writer);

  // Opening again gives back the earlier descriptor.
  int first = dseg.micefd;
  ASSERT_EQ(intr85(), -1);
  EXPECT_NE(first, dseg.micefd);
  EXPECT_EQ(fcntl(first, F_GETFD), -1);
}

TEST_F(MouseOpen, AMissingDeviceLeavesThePositionAlone) {
  setenv("RT_MOUSE", "/nonexistent/mice", 1);
  dseg.micex = 12;
  dseg.micey = 34;
  dseg.mickx = 5;
  dseg.mouseptron = 1;
  EXPECT_EQ(intr85(), 0);
  EXPECT_LT(dseg.micefd, 0);
  EXPECT_EQ(dseg.micex, 12);
  EXPECT_EQ(dseg.micey, 34);
  EXPECT_EQ(dseg.mickx, 5);
  EXPECT_EQ(dseg.mouseptron, 1);
  EXPECT_EQ(intr86()[0], 12);
}

// Only a device, a FIFO (the viewer's mouse) or a regular file stands for
// the mouse: a folder or a socket is none.
TEST_F(MouseOpen, OnlyADeviceAFifoOrAFileIsAMouse) {
  rt_test::temp_folder folder;
  fifo_ = folder.path("fifo");
  ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
  folder.write("file", "");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = folder.path("socket");
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socket_path.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const struct {
    std::string path;
    int32_t opened;
  } cases[] = {{"/dev/null", -1},
               {fifo_, -1},
               {folder.path("file"), -1},
               {folder.path("socket"), 0},
               {folder.path(""), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    setenv("RT_MOUSE", c.path.c_str(), 1);
    EXPECT_EQ(intr85(), c.opened);
    EXPECT_EQ(dseg.micefd >= 0, c.opened != 0);
  }
  close(listener);
  fifo_.clear();
}

}  // namespace
