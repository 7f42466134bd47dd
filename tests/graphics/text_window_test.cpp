// The text window: line feed with scroll, wrap to the top or clip, setting
// and clearing the window, recolouring cells.
#include <gtest/gtest.h>

#include "memory_screen.h"

namespace {

using rt_test::glyph_bit;

class TextWindow : public rt_test::MemoryScreen {
 protected:
  // A 160 x 400 screen (20 columns, 25 lines of 16) with a pattern; the
  // tests put a window at columns 2 to 6, lines 1 to 2.
  void SetUp() override {
    screen(160, 400, 8);
    pattern();
    dseg.attrib = 0x0307;
  }
  static bool inside_window(int32_t x, int32_t y) { return x >= 16 && x < 56 && y >= 16 && y < 48; }
};

TEST_F(TextWindow, LineFeedOnTheLastLineByMode) {
  const struct {
    int32_t mode;
    int32_t from;  // pen line before the line feed
    int32_t peny;  // after it
    bool scrolled;
  } cases[] = {
      {0, 32, 32, true},
      {1, 32, 16, false},
      {2, 32, 48, false},
      {0, 16, 32, false},  // onto the last line: no scroll yet
  };
  for (const auto& c : cases) {
    SetUp();
    intr70(2, 1, 6, 2, c.mode, 0);
    dseg.penx = 40;
    dseg.peny = c.from;
    write("\n");
    EXPECT_EQ(dseg.penx, 16) << "mode " << c.mode;
    EXPECT_EQ(dseg.peny, c.peny) << "mode " << c.mode;
    for (int32_t y = 0; y < 400; ++y) {
      for (int32_t x = 0; x < 160; ++x) {
        uint32_t want = pattern_at(x, y);
        if (c.scrolled && inside_window(x, y)) want = y < 32 ? pattern_at(x, y + 16) : 3;
        ASSERT_EQ(at(x, y), want) << "mode " << c.mode << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(TextWindow, ModeTwoDropsCharactersBelowTheWindow) {
  intr70(2, 1, 6, 2, 2, 0);
  dseg.peny = 32;
  write("\nX");
  EXPECT_EQ(dseg.peny, 48);
  EXPECT_EQ(dseg.penx, 16);
  for (int32_t y = 48; y < 64; ++y)
    for (int32_t x = 16; x < 24; ++x) ASSERT_EQ(at(x, y), uint32_t(pattern_at(x, y)));
}

TEST_F(TextWindow, ModeZeroWrapsIntoAScrollAndKeepsWriting) {
  intr70(2, 1, 6, 2, 0, 1);
  write("abcdefghijklmno");  // 5 per line: a-e scroll away, k-o on the last line
  EXPECT_EQ(dseg.penx, 16);
  EXPECT_EQ(dseg.peny, 32);
  // The last wrap scrolled k-o up to line 1 and blanked line 2.
  for (int i = 0; i < 5; ++i)
    for (int r = 0; r < 16; ++r)
      for (int k = 0; k < 8; ++k) {
        ASSERT_EQ(at(16 + 8 * i + k, 16 + r), glyph_bit(rt::font16, 16, 'k' + i, r, k) ? 7u : 3u);
        ASSERT_EQ(at(16 + 8 * i + k, 32 + r), 3u);
      }
}

TEST_F(TextWindow, ClearFillsTheWindowInTheBackgroundAndHomesThePen) {
  screen(800, 600, 8);
  pattern();
  dseg.attrib = 0x0107;
  intr70(10, 5, 20, 8, 0, 1);
  EXPECT_EQ(dseg.penx, 80);
  EXPECT_EQ(dseg.peny, 80);
  for (int32_t y = 0; y < 600; ++y)
    for (int32_t x = 0; x < 800; ++x) {
      bool in = x >= 80 && x <= 167 && y >= 80 && y <= 143;
      ASSERT_EQ(at(x, y), in ? 1u : uint32_t(pattern_at(x, y))) << x << "," << y;
    }
  // Without the clear flag only the window and the pen change.
  std::vector<uint8_t> before = pixels_;
  intr70(1, 2, 3, 4, 1, 0);
  EXPECT_EQ(pixels_, before);
  EXPECT_EQ(dseg.penx, 8);
  EXPECT_EQ(dseg.peny, 32);
  EXPECT_EQ(dseg.windmode, 1);
}

TEST_F(TextWindow, WindowsBeyondTheScreenAreClipped) {
  intr70(-3, -2, 1000, 1000, 0, 1);  // far beyond both pages
  for (int32_t y = 0; y < dseg.scrheight2; ++y)
    for (int32_t x = 0; x < 160; ++x) ASSERT_EQ(at(x, y), 3u);
  dseg.penx = 0;
  dseg.peny = 16 * 1000;  // scroll a window larger than the screen
  write("\n");
  EXPECT_EQ(dseg.peny, 16 * 1000);
}

TEST_F(TextWindow, RecolourKeepsShapesWithNewColours) {
  screen(800, 600, 8);
  write("Hello, cells");
  std::vector<uint8_t> before = pixels_;
  dseg.penx = 123;
  dseg.peny = 45;
  intr72(9, 0, 0, 0, 0x010E);  // corners in either order
  EXPECT_EQ(dseg.penx, 123);
  EXPECT_EQ(dseg.peny, 45);
  const char* text = "Hello, cells";
  for (int c = 0; c < 12; ++c)
    for (int r = 0; r < 16; ++r)
      for (int k = 0; k < 8; ++k) {
        int32_t x = 8 * c + k;
        uint32_t want = glyph_bit(rt::font16, 16, text[c], r, k) ? 7u : 0u;
        if (c < 10) want = want ? 14u : 1u;
        ASSERT_EQ(at(x, r), want) << "cell " << c << " row " << r;
      }
  for (int32_t y = 16; y < 600; ++y) ASSERT_EQ(at(0, y), 0u);
}

TEST_F(TextWindow, RecolourTakesTheProbePixelAsTheOldBackground) {
  screen(800, 600, 8);
  dseg.attrib = 0x0207;
  write("\xDB");  // the full block reaches the probe: the roles swap
  intr72(0, 0, 0, 0, 0x0405);
  for (int r = 0; r < 16; ++r)
    for (int k = 0; k < 8; ++k) ASSERT_EQ(at(k, r), 4u);
}

}  // namespace
