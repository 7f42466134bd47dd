// Two pages, the page shown, vertical blanking, and the picture a virtual
// screen keeps across mode changes.
#include <vector>

#include "screen_fixture.h"

namespace {

using rt_test::ScreenTest;

TEST_F(ScreenTest, DrawingReachesPageOneWhichPanningShows) {
  start();
  intr45(0x103);
  intr41(10, 610, 77);  // row 10 of page 1
  intr41(10, 10, 33);   // row 10 of page 0
  const struct {
    int32_t page;
    uint32_t yoffset;
    uint8_t seen;
  } cases[] = {{1, 600, 77}, {0, 0, 33}, {3, 600, 77}, {2, 0, 33}, {-1, 600, 77}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    EXPECT_EQ(intr99(c.page), 0);
    EXPECT_EQ(dseg.yoff, static_cast<int32_t>(c.yoffset));
    vscreen::reader screen(path_.c_str());
    EXPECT_EQ(screen.head().live.yoffset, c.yoffset);
    EXPECT_EQ(screen.visible().rows[10 * 800 + 10], c.seen);
  }
  intr40();  // clears page 0 only
  EXPECT_EQ(intr44(10, 10), 0);
  EXPECT_EQ(intr44(10, 610), 77);
}

TEST_F(ScreenTest, PanningBeyondTheDrawingMemoryIsRefused) {
  start();  // start-up: one page only
  EXPECT_EQ(intr99(0), 0);
  EXPECT_EQ(intr99(1), -1);
  EXPECT_EQ(device().live.yoffset, 0u);
}

TEST_F(ScreenTest, WaitForVerticalBlankReachesTheNextOne) {
  start();
  EXPECT_EQ(intr98(), 0);
  const uint32_t first = device().vblank;
  EXPECT_EQ(intr98(), 0);
  EXPECT_GT(device().vblank, first);
}

// A new mode starts on cleared memory in both its pages, not only in the
// page 0 that the mode set clears anyway.
TEST_F(ScreenTest, ModeChangeClearsBothPagesOfTheNewMode) {
  start();
  intr45(0x115);  // 800 x 600 x 32, 3.84 MB in two pages
  for (int32_t y = 0; y < 1200; ++y) {
    intr43(0, y);
    intr42(799, y, 0xFFFFFF);
  }
  intr45(0x101);  // 640 x 480 x 8: page 1 is the 307 200 bytes after page 0
  int32_t lit = 0;
  for (int32_t y = 0; y < 960; ++y)
    for (int32_t x = 0; x < 640; ++x) lit += intr44(x, y) != 0;
  EXPECT_EQ(lit, 0);
}

TEST_F(ScreenTest, ModeChangeKeepsTheGraphicPictureForReaders) {
  start();
  intr45(0x103);
  intr43(0, 599);
  intr42(799, 599, 40);  // the bottom row in red
  intr41(3, 4, 31);
  intr90(31, 1, 2, 3);
  intr41(5, 700, 9);  // page 1 is not part of the kept picture
  intr45(3);
  rt::nopage2();  // giving back page 1 is no mode change

  vscreen::reader screen(path_.c_str());
  ASSERT_TRUE(screen.is_open());
  const vscreen::header& h = screen.head();
  EXPECT_EQ(h.live.xres, 1280u);
  EXPECT_EQ(h.live.yres, 720u);
  EXPECT_EQ(h.live.yres_virtual, 720u);
  EXPECT_EQ(h.live.bits_per_pixel, 16u);
  EXPECT_EQ(dseg.scrwidth, 1280);
  EXPECT_EQ(dseg.scrdepth, 16);

  vscreen::picture kept = screen.kept();
  ASSERT_EQ(kept.width, 800u);
  ASSERT_EQ(kept.height, 600u);
  EXPECT_EQ(kept.bits_per_pixel, 8u);
  EXPECT_EQ(kept.rows[599 * 800 + 400], 40);
  EXPECT_EQ(kept.rows[4 * 800 + 3], 31);
  EXPECT_EQ(vscreen::rgb_at(kept, 400, 599), 0xFC0000u);
  EXPECT_EQ(vscreen::rgb_at(kept, 3, 4), 0x010203u);
  int lit = 0;
  for (uint32_t i = 0; i < 800 * 600; ++i) lit += kept.rows[i] != 0;
  EXPECT_EQ(lit, 801);
  std::vector<uint8_t> live(1280 * 720 * 2, 1);
  ASSERT_TRUE(screen.read(vscreen::header_bytes, live.data(), live.size()));
  for (size_t i = 0; i < live.size(); ++i) ASSERT_EQ(live[i], 0) << i;
}

TEST_F(ScreenTest, OpensOfOneScreenShareItsPixels) {
  start("320x200x16");
  vscreen::reader other(path_.c_str());
  intr41(7, 8, 0xBEEF);
  vscreen::picture p = other.visible();
  EXPECT_EQ(p.rows[8 * 640 + 14] | p.rows[8 * 640 + 15] << 8, 0xBEEF);
  EXPECT_EQ(vscreen::rgb_at(p, 7, 8), 0xBDDF7Bu);  // RGB565 widened
}

}  // namespace
