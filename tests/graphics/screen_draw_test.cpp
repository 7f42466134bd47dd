// Points, lines, the clear and the image copy on small virtual screens of
// every depth code.
#include <set>
#include <utility>
#include <vector>

#include "graphics/screen.h"
#include "screen_fixture.h"

namespace {

using rt_test::ScreenTest;
using pixel_set = std::set<std::pair<int32_t, int32_t>>;

constexpr int32_t W = 64, H = 24;  // two pages: rows 0 to 47

class DrawTest : public ScreenTest {
 protected:
  // The tests call this many times in loops, so start() runs only on the first call; later calls
  // just set the mode and wipe both pages, so no case sees pixels of the one before.
  void screen(int32_t depth) {
    if (!started_) start();
    started_ = true;
    intr84(W, H, depth);
    wipe();
  }
  // Both pages to 0 (a mode set of the same geometry keeps page 1).
  void wipe() { intr101(dseg.framebuf, 0, static_cast<int32_t>(rt::drawable_bytes())); }
  // Every pixel of both pages that is not 0.
  pixel_set lit() {
    // A pixel counts only if it reads back as something other than 0, so the tests must draw in
    // colours that are still nonzero after masking, exclusive or or blending.
    pixel_set s;
    for (int32_t y = 0; y < 2 * H; ++y)
      for (int32_t x = 0; x < W; ++x)
        if (intr44(x, y)) s.insert({x, y});
    return s;
  }
  bool started_ = false;
};

TEST_F(DrawTest, PointFollowsTheDepthCodesRules) {
  // Each row gives the pixel beneath, the point's colour and the value read back. In depth code 0,
  // 0x85 over 0x03 loses bit 7 and gives 0x03 ^ 0x05 = 0x06, while 0x05 without bit 7 is simply
  // stored. In depth code 32 even an opaque 0xFF comes out as 0xFE, because each of the eight
  // halvings rounds down: 127, 191, 223, 239, 247, 251, 253, 254.
  const struct {
    int32_t depth;
    uint32_t under, colour, read;
  } cases[] = {
      {8, 0, 0x1234, 0x34},
      {0, 0, 0x05, 0x05},
      {0, 0x03, 0x85, 0x06},  // exclusive or, bit 7 dropped
      {0, 0x7F, 0x80, 0x7F},
      {16, 0, 0xABCD1234, 0x1234},
      {24, 0, 0x80123456, 0x123456},
      {32, 0xFF000000, 0xFFFFFFFF, 0xFFFEFEFE},
      {32, 0xFFFFFFFF, 0x00000000, 0xFFFEFEFE},
      {32, 0xFF0000FF, 0x80FF0000, 0xFF7F007E},
      {32, 0xFF808080, 0xFF123456, 0xFF113355},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << " " << std::hex << c.colour);
    screen(c.depth);
    intr43(0, 3);
    // At depth code 32 a background needs 0xFF as its top byte: a horizontal line of lower opacity
    // would be blended with the cleared row and not stored as given.
    intr42(W - 1, 3, static_cast<int32_t>(c.under));  // the background, stored exactly
    intr41(5, 3, static_cast<int32_t>(c.colour));
    EXPECT_EQ(at(5, 3), c.read);
    EXPECT_EQ(dseg.penx, 5);
    EXPECT_EQ(dseg.peny, 3);
  }
}

TEST_F(DrawTest, DepthTwentyFourStoresAnOpaqueTopByte) {
  screen(24);
  intr41(2, 1, 0x00123456);
  const uint32_t* px = reinterpret_cast<const uint32_t*>(dseg.framebuf);
  // Row 1, column 2 with rows of W pixels. The memory is read directly because the read operation
  // leaves the top byte out in this depth code.
  EXPECT_EQ(px[W + 2], 0xFF123456u);
  intr84(W, H, 32);
  EXPECT_EQ(at(0, 0), 0u);  // a cleared pixel has opacity 0 too
}

TEST_F(DrawTest, ExclusiveOrTwiceRestoresThePixel) {
  screen(0);
  for (uint32_t under : {0x00u, 0x15u, 0x7Fu}) {
    // Bit 7 is clear, so this replaces what the previous turn left. With 0x15 stored, the next two
    // points give 0x10 and then 0x15 again.
    intr41(1, 1, static_cast<int32_t>(under));
    intr41(1, 1, 0x85);
    intr41(1, 1, 0x85);
    EXPECT_EQ(at(1, 1), under);
  }
}

// Every lane of the blend against the eight halvings done one by one.
TEST(Blend, MatchesTheHalvingsForEveryOpacity) {
  // One colour channel: a gathers the share of the new colour c, b that of the screen's o. The
  // lowest opacity bit goes first, so bit 7 weighs most. The two shares are halved apart because
  // each rounds down by itself: c = o = 255 at opacity 0x80 gives 127 + 126 = 253.
  auto lane = [](uint32_t c, uint32_t o, uint32_t opacity) {
    uint32_t a = 0, b = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if (opacity >> bit & 1) {
        a = (a + c) / 2;
        b /= 2;
      } else {
        a /= 2;
        b = (b + o) / 2;
      }
    }
    return std::min(a + b, 255u);
  };
  for (uint32_t op = 0; op < 256; ++op) {
    // 255 is a multiple of both 3 and 5, so the coarse steps still reach both ends of each range.
    for (uint32_t c = 0; c < 256; c += 3) {
      for (uint32_t o = 0; o < 256; o += 5) {
        const uint32_t colour = op << 24 | c << 16 | (255 - c) << 8 | (c ^ 0x5A);
        // The three channels hold different mixes, so a carry from one lane into its neighbour
        // shows up. The screen's own top byte, 0x12, must have no effect on the result.
        const uint32_t screen = 0x12000000 | o << 16 | (o ^ 0xC3) << 8 | (255 - o);
        const uint32_t want = 0xFF000000 | lane(c, o, op) << 16 | lane(255 - c, o ^ 0xC3, op) << 8 |
                              lane(c ^ 0x5A, 255 - o, op);
        ASSERT_EQ(rt::blend(colour, screen), want) << std::hex << colour << " " << screen;
      }
    }
  }
}

TEST_F(DrawTest, PointsOutsideTheDrawableAreaAreClipped) {
  // The lower limit is 2 * H and not H: page 1 can be drawn on as well. The pen moves to the given
  // point even when nothing is drawn.
  const struct {
    int32_t x, y;
    bool drawn;
  } cases[] = {{-1, 0, false},    {W, 0, false},        {0, -1, false},
               {0, 2 * H, false}, {-100000, -5, false}, {0, 0, true},
               {W - 1, 0, true},  {0, 2 * H - 1, true}, {W - 1, 2 * H - 1, true}};
  for (int32_t depth : {0, 8, 16, 24, 32}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << depth << ": " << c.x << "," << c.y);
      screen(depth);
      // The low byte 01 keeps bit 7 clear, so depth code 0 stores it, and the colour reads as
      // nonzero in each depth code tried.
      intr41(c.x, c.y, 0x7FFFFF01);
      EXPECT_EQ(dseg.penx, c.x);
      EXPECT_EQ(dseg.peny, c.y);
      EXPECT_EQ(lit(), c.drawn ? (pixel_set{{c.x, c.y}}) : pixel_set{});
    }
  }
}

TEST_F(DrawTest, LinesStepLikeBresenham) {
  const struct {
    int32_t x0, y0, x1, y1;
    pixel_set pixels;
  } cases[] = {
      {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},  // a tie steps diagonally
      {3, 1, 0, 0, {{3, 1}, {2, 1}, {1, 0}, {0, 0}}},
      {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
      {5, 5, 5, 5, {{5, 5}}},
      {2, 40, 2, 37, {{2, 40}, {2, 39}, {2, 38}, {2, 37}}},
      {-2, 0, 2, 4, {{0, 2}, {1, 3}, {2, 4}}},  // clipped pixel by pixel
      {61, 45, 66, 50, {{61, 45}, {62, 46}, {63, 47}}},
  };
  for (int32_t depth : {8, 16, 32}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << depth << ": " << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
      screen(depth);
      intr43(c.x0, c.y0);
      // The top byte is opacity in depth code 32 but a dash pattern in 16, where set bits are
      // gaps: 0xFF there would leave out the whole line.
      intr42(c.x1, c.y1, static_cast<int32_t>(0xFF0000F7u & (depth == 32 ? ~0u : 0xFFu)));
      EXPECT_EQ(lit(), c.pixels);
      EXPECT_EQ(dseg.penx, c.x1);
      EXPECT_EQ(dseg.peny, c.y1);
    }
  }
}

TEST_F(DrawTest, DashPatternGapsAndRestartsWithEveryLine) {
  // Set pattern bits are gaps. The pattern lies in bits 8 to 15 for depth codes 0 and 8, and in
  // the top byte for 16 and 24. 0xF0 skips four pixels and draws four; 0x7F draws one pixel in
  // eight, here 0 and 8.
  const struct {
    int32_t depth;
    uint32_t colour, drawn_as;
    int32_t x1, y1;
    pixel_set pixels;
  } cases[] = {
      // The pattern's top bit is the first pixel; a horizontal line with a
      // pattern does not take the fast path.
      {8, 0xF004, 4, 19, 0, {{4, 0}, {5, 0}, {6, 0}, {7, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}}},
      {0, 0x3C02, 2, 9, 0, {{0, 0}, {1, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
      {16, 0xAA001234, 0x1234, 0, 5, {{0, 1}, {0, 3}, {0, 5}}},
      {24, 0x7F00FFFF, 0xFFFF, 9, 9, {{0, 0}, {8, 8}}},
      // Depth code 32 has no pattern: the top byte is opacity.
      {32, 0xFF0000FF, 0xFF0000FE, 0, 3, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    screen(c.depth);
    // The first line can end in the middle of a pattern: ten pixels in depth code 0 stop two into
    // the second turn. Carrying on from there would open the second line with a gap.
    for (int32_t x_start : {0, 20}) {  // the second line starts the pattern again
      intr43(x_start, 0 + 24 * (x_start != 0));
      intr42(c.x1 + x_start, c.y1 + 24 * (x_start != 0), static_cast<int32_t>(c.colour));
    }
    pixel_set want;
    for (auto [x, y] : c.pixels) {
      want.insert({x, y});
      want.insert({x + 20, y + 24});
    }
    EXPECT_EQ(lit(), want);
    for (auto [x, y] : c.pixels) EXPECT_EQ(at(x, y), c.drawn_as);
  }
}

TEST_F(DrawTest, HorizontalLinesFillTheirRowExactly) {
  const struct {
    int32_t depth;
    uint32_t colour, read;
  } colours[] = {{0, 0x45, 0x45},
                 {8, 0xFF, 0xFF},
                 {16, 0x00FFABCD, 0xABCD},
                 {24, 0x00123456, 0x123456},
                 {32, 0xFF123456, 0xFF123456}};
  // from and to are the pen's ends in either order, first and last the pixels expected after
  // clipping. A first greater than last stands for an empty span. The pen must end at the
  // unclipped x.
  const struct {
    int32_t from, to, first, last;
  } spans[] = {{10, 5, 5, 10}, {5, 10, 5, 10},   {-20, W + 20, 0, W - 1},       {7, 7, 7, 7},
               {-9, -1, 1, 0}, {W, W + 3, 1, 0}, {W - 2, 1000000, W - 2, W - 1}};
  for (const auto& c : colours) {
    for (const auto& s : spans) {
      SCOPED_TRACE(testing::Message() << c.depth << ": " << s.from << " to " << s.to);
      screen(c.depth);
      intr43(s.from, 30);
      intr42(s.to, 30, static_cast<int32_t>(c.colour));
      EXPECT_EQ(dseg.penx, s.to);
      EXPECT_EQ(dseg.peny, 30);
      pixel_set want;
      for (int32_t x = s.first; x <= s.last; ++x) want.insert({x, 30});
      EXPECT_EQ(lit(), want);
      if (s.first <= s.last) {
        EXPECT_EQ(at(s.first, 30), c.read);
      }
    }
  }
}

TEST_F(DrawTest, HorizontalLineBelowTheDrawableRowsMovesOnlyPenX) {
  // 0x11 has no pattern and takes the fast path; 0xF011 has one and is stepped pixel by pixel.
  // Both must clip the row and still move the pen.
  for (uint32_t colour : {0x11u, 0xF011u}) {
    screen(8);
    intr43(3, 2 * H);
    intr42(40, 2 * H, static_cast<int32_t>(colour));
    EXPECT_EQ(dseg.penx, 40);
    EXPECT_EQ(dseg.peny, 2 * H);
    EXPECT_EQ(lit(), pixel_set{});
  }
}

TEST_F(DrawTest, BlendedLinesAreFilledOnlyWhenOpaque) {
  screen(32);
  intr43(0, 1);
  intr42(W - 1, 1, static_cast<int32_t>(0xFF0000FFu));
  intr43(0, 1);
  intr42(W - 1, 1, static_cast<int32_t>(0x80FF0000u));  // translucent: blended
  EXPECT_EQ(at(9, 1), 0xFF7F007Eu);
  intr43(4, 0);
  // This line crosses the cleared row 0 and the blended row 1, yet both read the same: at full
  // opacity eight halvings reduce what was beneath to 0.
  intr42(4, 10, static_cast<int32_t>(0xFF123456u));  // vertical: blended
  EXPECT_EQ(at(4, 0), 0xFF113355u);
  EXPECT_EQ(at(4, 1), 0xFF113355u);
}

TEST_F(DrawTest, ClearBlanksPageZeroRowByRow) {
  screen(16);
  for (int32_t y = 0; y < 2 * H; ++y) {
    intr43(0, y);
    intr42(W - 1, y, 0x1111);
  }
  intr43(9, 9);
  intr40();
  EXPECT_EQ(dseg.penx, 0);
  EXPECT_EQ(dseg.peny, 0);
  for (int32_t y = 0; y < 2 * H; ++y) EXPECT_EQ(at(W - 1, y), y < H ? 0u : 0x1111u) << y;

  // With a line length of three rows only every third row is cleared, and
  // rows past the drawable area are left alone.
  for (int32_t y = 0; y < 2 * H; ++y) {
    intr43(0, y);
    intr42(W - 1, y, 0x2222);
  }
  // The clear steps by this field, in bytes: 3 rows of 64 two-byte pixels make 384. Its H steps
  // would reach row 69, so those after row 45 fall outside the two pages and must be dropped.
  dseg.bytesPerLine = 3 * W * 2;
  intr40();
  for (int32_t y = 0; y < 2 * H; ++y) EXPECT_EQ(at(5, y), y % 3 == 0 ? 0u : 0x2222u) << y;
}

TEST_F(DrawTest, ImageCopyStoresRowsAndStaysInsideTheMapping) {
  screen(16);
  const uint16_t image[2][3] = {{1, 2, 3}, {4, 5, 6}};
  intr43(7, 7);
  intr81(10, 4, 3, 2, image, 99);
  EXPECT_EQ(dseg.image, reinterpret_cast<const uint8_t*>(image));
  EXPECT_EQ(dseg.imagehi, 2);
  EXPECT_EQ(dseg.penx, 7);
  EXPECT_EQ(lit(), (pixel_set{{10, 4}, {11, 4}, {12, 4}, {10, 5}, {11, 5}, {12, 5}}));
  EXPECT_EQ(at(12, 5), 6u);

  // The copy works on addresses, not columns: a row that runs over the right edge goes on at the
  // start of the next. From x = -2 the first image row has only its third pixel inside the
  // mapping, at (0, 0), while the second starts at offset 62 and ends at (0, 1).
  const struct {
    int32_t x, y;
    pixel_set pixels;
  } cases[] = {
      {W - 2, 0, {{W - 2, 0}, {W - 1, 0}, {0, 1}, {W - 2, 1}, {W - 1, 1}, {0, 2}}},  // no clip
      {W - 2, 2 * H - 1, {{W - 2, 2 * H - 1}, {W - 1, 2 * H - 1}}},  // past the end: dropped
      {0, -1, {{0, 0}, {1, 0}, {2, 0}}},                             // before the start
      {-2, 0, {{0, 0}, {W - 2, 0}, {W - 1, 0}, {0, 1}}},
      {0, 5000, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    wipe();
    intr81(c.x, c.y, 3, 2, image, 0);
    EXPECT_EQ(lit(), c.pixels);
  }
}

}  // namespace
