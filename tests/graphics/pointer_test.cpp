// The mouse pointer: drawn over the picture, and the picture beneath put
// back exactly when it moves or is hidden.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "memory_screen.h"

namespace {

// The arrow as the user sees it: "#" black, "." white.
const char* const arrow[21] = {
    "#           ", "##          ", "#.#         ", "#..#        ", "#...#       ", "#....#      ",
    "#.....#     ", "#......#    ", "#.......#   ", "#........#  ", "#.........# ", "#......#####",
    "#...#..#    ", "#..##..#    ", "#.#  #..#   ", "##   #..#   ", "#     #..#  ", "      #..#  ",
    "       #..# ", "       #..# ", "        ##  ",
};

class Pointer : public rt_test::MemoryScreen {
 protected:
  void SetUp() override {
    screen(320, 240, 8);
    pattern();
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_NONBLOCK), 0);
    dseg.micefd = fds[0];
    writer_ = fds[1];
    dseg.mouseptron = 0;
    dseg.micex = 100;
    dseg.micey = 50;
  }
  void TearDown() override {
    close(dseg.micefd);
    close(writer_);
    MemoryScreen::TearDown();
  }
  void move_mouse(int8_t dx, int8_t dy) {  // dy: positive is down
    uint8_t packet[3] = {uint8_t(0x08 | (dx < 0 ? 0x10 : 0) | (-dy < 0 ? 0x20 : 0)), uint8_t(dx),
                         uint8_t(-dy)};
    ASSERT_EQ(::write(writer_, packet, 3), 3);
  }
  // Expects the arrow with its tip at (x, y) over the pattern.
  void expect_arrow(int32_t x, int32_t y) {
    for (int32_t r = 0; r < 21; ++r)
      for (int32_t k = 0; k < 12; ++k) {
        if (x + k >= dseg.scrwidth) continue;
        char c = arrow[r][k];
        uint32_t want = c == '#' ? 0u : c == '.' ? 31u : uint32_t(pattern_at(x + k, y + r));
        ASSERT_EQ(at(x + k, y + r), want) << "image " << k << "," << r;
      }
  }
  uint32_t saved(int32_t k, int32_t r) const {
    uint32_t v;
    std::memcpy(&v, rt::mousebg + 4 * (12 * r + k), 4);
    return v;
  }
  int writer_ = -1;
};

TEST_F(Pointer, ShowDrawsTheArrowAndHideRestoresBitForBit) {
  std::vector<uint8_t> before = pixels_;
  dseg.penx = 7;
  dseg.peny = 9;
  intr77(1);
  EXPECT_EQ(dseg.mouseptron, 1);
  EXPECT_EQ(dseg.mousex, 100);
  EXPECT_EQ(dseg.mousey, 50);
  expect_arrow(100, 50);
  for (int32_t r = 0; r < 21; ++r)
    for (int32_t k = 0; k < 12; ++k) ASSERT_EQ(saved(k, r), uint32_t(pattern_at(100 + k, 50 + r)));
  intr77(0);
  EXPECT_EQ(dseg.mouseptron, 0);
  EXPECT_EQ(pixels_, before);
  EXPECT_EQ(dseg.penx, 7);  // the pointer is no drawing: the pen stays
  EXPECT_EQ(dseg.peny, 9);
}

TEST_F(Pointer, ShowingTwiceSavesOnceAndHidingTwiceRestoresOnce) {
  std::vector<uint8_t> before = pixels_;
  intr77(1);
  std::vector<uint8_t> shown = pixels_;
  intr77(5);
  EXPECT_EQ(pixels_, shown);
  EXPECT_EQ(dseg.mouseptron, 1);
  intr77(0);
  EXPECT_EQ(pixels_, before);
  intr41(101, 52, 0x77);  // drawn while hidden: a second hide must keep it
  std::vector<uint8_t> drawn = pixels_;
  intr77(0);
  EXPECT_EQ(pixels_, drawn);
}

TEST_F(Pointer, FollowingTheMouseRestoresWhatWasDrawnUnderIt) {
  std::vector<uint8_t> before = pixels_;
  intr77(1);
  intr41(103, 55, 0x11);  // the application draws under the shown pointer
  move_mouse(30, 20);
  intr78();
  EXPECT_EQ(dseg.mousex, 130);
  EXPECT_EQ(dseg.mousey, 70);
  expect_arrow(130, 70);
  intr77(0);
  EXPECT_EQ(pixels_, before);
}

TEST_F(Pointer, FollowingWithoutMovementDrawsNothing) {
  intr77(1);
  std::vector<uint8_t> shown = pixels_;
  intr41(100, 50, 0x22);  // over the tip: a redraw would cover it
  shown[50 * 320 + 100] = 0x22;
  intr78();
  EXPECT_EQ(pixels_, shown);
}

TEST_F(Pointer, AHiddenPointerStaysHiddenWhileTheMouseMoves) {
  std::vector<uint8_t> before = pixels_;
  move_mouse(10, -10);
  intr78();
  EXPECT_EQ(pixels_, before);
  EXPECT_EQ(dseg.mouseptron, 0);
  EXPECT_EQ(dseg.micex, 110);
  EXPECT_EQ(dseg.micey, 40);
  intr77(1);  // shown where the mouse is now
  expect_arrow(110, 40);
}

TEST_F(Pointer, AtTheRightEdgeOnlyTheVisibleColumnsAreDrawnAndSaved) {
  std::vector<uint8_t> before = pixels_;
  dseg.micex = 320 - 5;
  dseg.micey = 0;
  intr77(1);
  expect_arrow(315, 0);
  for (int32_t r = 0; r < 21; ++r) {
    for (int32_t k = 5; k < 12; ++k) ASSERT_EQ(saved(k, r), 0u) << k << "," << r;
    // Packed rows: nothing spilled into the start of the next row.
    for (int32_t x = 0; x < 8; ++x) ASSERT_EQ(at(x, r + 1), uint32_t(pattern_at(x, r + 1)));
  }
  intr77(0);
  EXPECT_EQ(pixels_, before);
}

// In depth code 0 bytes with the top bit set come from image copies and
// memory fills; drawn back through the point operation they would be
// combined with the arrow by exclusive or.
TEST_F(Pointer, DepthCodeZeroRestoresBytesWithTheTopBitSet) {
  screen(320, 240, 0);
  if (!point_handles(0)) GTEST_SKIP() << "the point operation has no depth 0";
  for (int32_t y = 50; y < 71; ++y) intr101(dseg.framebuf + y * 320 + 100, 0x80 + y, 12);
  const std::vector<uint8_t> before = pixels_;
  dseg.mouseptron = 0;
  intr77(1);
  intr77(0);
  EXPECT_EQ(pixels_, before);
}

// The arrow lies half over drawn pixels, half over cleared ones (opacity 0
// in depth code 32, where blending the saved pixels back would leave the
// arrow standing). The picture is compared as the read operation gives it:
// in depth code 24 the top byte of a pixel is no part of its colour.
TEST_F(Pointer, WideDepthsRestoreBitForBit) {
  auto picture = [this] {
    std::vector<uint32_t> p;
    for (int32_t y = 0; y < 240; ++y)
      for (int32_t x = 0; x < 320; ++x) p.push_back(at(x, y));
    return p;
  };
  for (int32_t depth : {16, 24, 32}) {
    screen(320, 240, depth);
    if (!point_handles(depth)) GTEST_SKIP() << "the point operation has no depth " << depth;
    for (int32_t y = 40; y < 80; ++y)
      for (int32_t x = 90; x < 106; ++x)
        intr41(x, y, static_cast<int32_t>(0xFF000000u | ((x * 2654435761u + y) & 0xFFFFFF)));
    const std::vector<uint32_t> before = picture();
    dseg.mouseptron = 0;
    intr77(1);
    intr77(0);
    EXPECT_EQ(picture(), before) << "depth " << depth;
  }
}

}  // namespace
