// Pictures drawn in half blocks decode back to their colours, and a second
// frame writes only what changed.
#include "halfblock.h"

#include <gtest/gtest.h>

#include "ansi_screen.h"

namespace {

using tools_test::ansi_screen;
using viewer::picture;

// Four columns of colours, each pixel row a different shade.
picture stripes(int width, int height) {
  picture p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.rgb[y * width + x] = colours[x * 4 / width] ^ static_cast<uint32_t>(y % 2 ? 0x101010 : 0);
  return p;
}

TEST(Halfblock, OnePixelPerHalfCellDecodesBack) {
  const picture p = stripes(8, 6);
  viewer::halfblock_renderer renderer(8, 3);
  ansi_screen term(8, 3);
  term.play(renderer.frame(p));
  for (int row = 0; row < 3; ++row)
    for (int x = 0; x < 8; ++x) {
      SCOPED_TRACE(testing::Message() << "cell " << x << "," << row);
      ASSERT_TRUE(term.at(x, row).half_block);
      EXPECT_EQ(term.at(x, row).top, p.at(x, 2 * row));
      EXPECT_EQ(term.at(x, row).bottom, p.at(x, 2 * row + 1));
    }
}

TEST(Halfblock, LargePicturesShrinkKeepingShapeAndCentre) {
  // 8 x 16 pixels into 20 x 4 cells (8 pixel rows): halved to 4 cells
  // across, centred at column 8.
  const picture p = stripes(8, 16);
  viewer::halfblock_renderer renderer(20, 4);
  ansi_screen term(20, 4);
  term.play(renderer.frame(p));
  EXPECT_FALSE(term.at(7, 0).half_block);
  EXPECT_TRUE(term.at(8, 0).half_block);
  EXPECT_TRUE(term.at(11, 3).half_block);
  EXPECT_FALSE(term.at(12, 0).half_block);
  // Each half cell averages 2 x 2 pixels: one row plain, one xor 0x101010.
  EXPECT_EQ(term.at(8, 0).top, 0xF70808u);
  EXPECT_EQ(term.at(11, 3).bottom, 0xF7F7F7u);
}

TEST(Halfblock, SecondFrameWritesOnlyChangedCells) {
  picture p = stripes(8, 4);
  viewer::halfblock_renderer renderer(8, 2);
  ansi_screen term(8, 2);
  term.play(renderer.frame(p));
  EXPECT_EQ(renderer.frame(p), "");
  p.rgb[1 * 8 + 5] = 0x123456;  // bottom half of cell (5, 0)
  const std::string update = renderer.frame(p);
  EXPECT_FALSE(renderer.cleared());
  EXPECT_LT(update.size(), 60u);
  term.play(update);
  EXPECT_EQ(term.at(5, 0).bottom, 0x123456u);
  EXPECT_EQ(term.at(4, 0).top, p.at(4, 0));
}

TEST(Halfblock, NewSizeRedrawsEverything) {
  viewer::halfblock_renderer renderer(8, 4);
  ansi_screen term(8, 4);
  term.play(renderer.frame(stripes(8, 8)));
  const picture small = stripes(4, 2);  // 4 x 2 doubles to 8 x 4 pixels: 8 x 2 cells
  term.play(renderer.frame(small));
  EXPECT_TRUE(renderer.cleared());
  EXPECT_TRUE(term.at(0, 1).half_block);
  EXPECT_FALSE(term.at(0, 2).half_block) << "rows of the old, taller picture stay";
  EXPECT_EQ(term.at(0, 0).top, small.at(0, 0));
  EXPECT_EQ(term.at(7, 1).bottom, small.at(3, 1));
}

}  // namespace
