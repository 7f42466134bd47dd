// Mouse movements as PS/2 packets, read back the way the run-time reads them.
#include "ps2.h"

#include <gtest/gtest.h>

namespace {

using viewer::ps2_packet;
using viewer::ps2_packets;

struct decoded {
  int dx, dy;  // dy downward, as on the screen
  unsigned buttons;
};

decoded decode(const ps2_packet& p) {
  EXPECT_TRUE(p[0] & 0x08) << "bit 3 is always set";
  const int dx = p[1] - ((p[0] & 0x10) ? 256 : 0);
  const int up = p[2] - ((p[0] & 0x20) ? 256 : 0);
  return {dx, -up, p[0] & 7u};
}

TEST(Ps2, PacketsMatchTheDeviceFormat) {
  struct {
    int dx, dy;
    unsigned buttons;
    ps2_packet packet;
  } const cases[] = {
      {5, -3, 0, {0x08, 0x05, 0x03}},  // right and up
      {-5, 0, 1, {0x19, 0xFB, 0x00}},  // left, left button
      {0, 3, 0, {0x28, 0x00, 0xFD}},   // down
      {0, 0, 2, {0x0A, 0x00, 0x00}},   // right button, no movement
      {0, 0, 4, {0x0C, 0x00, 0x00}},   // middle button
  };
  for (const auto& c : cases) {
    const auto packets = ps2_packets(c.dx, c.dy, c.buttons);
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], c.packet) << c.dx << "," << c.dy;
  }
}

TEST(Ps2, LargeMovementsSplitAndAddUp) {
  struct {
    int dx, dy;
    size_t packets;
  } const cases[] = {{255, -255, 1}, {256, 0, 2}, {-700, 300, 3}, {0, -1000, 4}};
  for (const auto& c : cases) {
    const auto packets = ps2_packets(c.dx, c.dy, viewer::button_left);
    EXPECT_EQ(packets.size(), c.packets) << c.dx << "," << c.dy;
    int x = 0, y = 0;
    for (const auto& p : packets) {
      const decoded d = decode(p);
      EXPECT_LE(std::abs(d.dx), 255);
      EXPECT_LE(std::abs(d.dy), 255);
      EXPECT_EQ(d.buttons, 1u);
      x += d.dx;
      y += d.dy;
    }
    EXPECT_EQ(x, c.dx);
    EXPECT_EQ(y, c.dy);
  }
}

}  // namespace
