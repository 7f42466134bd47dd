// Device 6: glyphs at the pen, font choice, colours, wrapping and echo.
#include <gtest/gtest.h>
#include <unistd.h>

#include "graphics/text.h"
#include "memory_screen.h"

namespace {

using rt_test::glyph_bit;

class TextDevice : public rt_test::MemoryScreen {
 protected:
  // Expects glyph c of the font drawn with its top-left at (x, y): set
  // bits in fore, clear bits in back (or left as `under` when transparent).
  void expect_glyph(int32_t x, int32_t y, const uint8_t* font, int32_t h, int32_t c, uint32_t fore,
                    uint32_t back) {
    // The cell is 8 pixels wide in each font. A failed ASSERT leaves only this helper, so the
    // calling test goes on.
    for (int32_t r = 0; r < h; ++r)
      for (int32_t k = 0; k < 8; ++k)
        ASSERT_EQ(at(x + k, y + r), glyph_bit(font, h, c, r, k) ? fore : back)
            << "glyph " << c << " at " << x + k << "," << y + r;
  }
};

// The last column is w / 8 - 1 and the last line h / font height - 1, both rounded down: 600 / 16
// gives 37 whole lines, so windy1 is 36, and 350 / 14 gives 25, so 24.
TEST_F(TextDevice, OpenForOutputResetsAttributePenAndWindow) {
  const struct {
    int32_t w, h, depth;
    uint32_t attrib;
    int32_t windx1, windy1;
  } cases[] = {
      {800, 600, 8, 7, 99, 36},
      {640, 350, 0, 7, 79, 24},
      {320, 200, 16, 7, 39, 24},
      {1280, 720, 24, 0xFFAAAAAA, 159, 44},
      {1920, 1080, 32, 0xFFAAAAAA, 239, 66},
  };
  for (const auto& c : cases) {
    screen(c.w, c.h, c.depth);
    // Stale values first, so that a field openo6 leaves alone fails the test.
    dseg.penx = dseg.peny = 5;
    dseg.windmode = 2;
    dseg.windx0 = dseg.windy0 = 3;
    rt::openo6();
    EXPECT_EQ(dseg.attrib, c.attrib) << c.w << "x" << c.h;
    EXPECT_EQ(dseg.penx, 0);
    EXPECT_EQ(dseg.peny, 0);
    EXPECT_EQ(dseg.windmode, 0);
    EXPECT_EQ(dseg.windx0, 0);
    EXPECT_EQ(dseg.windy0, 0);
    EXPECT_EQ(dseg.windx1, c.windx1);
    EXPECT_EQ(dseg.windy1, c.windy1);
  }
}

TEST_F(TextDevice, CharactersAreGlyphsAtThePen) {
  screen(800, 600, 8);
  write("AB");
  expect_glyph(0, 0, rt::font16, 16, 'A', 7, 0);
  expect_glyph(8, 0, rt::font16, 16, 'B', 7, 0);
  EXPECT_EQ(dseg.penx, 16);
  EXPECT_EQ(dseg.peny, 0);
  // Off the grid: the glyph goes where the pen is; bell, backspace, tab and
  // form feed are glyphs too.
  dseg.penx = 3;
  // 21 is no multiple of 16 and 3 none of 8. Four glyphs move the pen from 3 to 35; penx0 stays at
  // 27, where the last one began.
  dseg.peny = 21;
  write("\a\b\t\f");
  const int codes[] = {7, 8, 9, 12};
  for (int i = 0; i < 4; ++i) expect_glyph(3 + 8 * i, 21, rt::font16, 16, codes[i], 7, 0);
  EXPECT_EQ(dseg.penx, 35);
  EXPECT_EQ(dseg.peny, 21);
  EXPECT_EQ(dseg.penx0, 27);
}

TEST_F(TextDevice, FontSelectorAndScreenHeightChooseTheFont) {
  // Selector 0 goes by screen height: up to 200 the 8-row font, up to 352 the 14-row, above that
  // the 16-row. Selectors 1, 2 and 3 fix the font whatever the height.
  const struct {
    int32_t device, w, h;
    const uint8_t* font;
    int32_t fh;
  } cases[] = {
      {6, 800, 600, rt::font16, 16},     {0x106, 800, 600, rt::font8, 8},
      {0x206, 800, 600, rt::font14, 14}, {0x306, 800, 600, rt::font14, 14},
      {6, 640, 350, rt::font14, 14},     {6, 640, 352, rt::font14, 14},
      {6, 640, 353, rt::font16, 16},     {6, 320, 200, rt::font8, 8},
      {6, 320, 201, rt::font14, 14},     {0x106, 320, 353, rt::font8, 8},
      {0x206, 320, 200, rt::font14, 14},
  };
  for (const auto& c : cases) {
    screen(c.w, c.h, 8);
    dseg.nowdev = c.device;
    // No font here has 99 rows, so a right value afterwards was set by the write.
    dseg.fontheight = 99;
    write("\x41");
    EXPECT_EQ(dseg.fontheight, c.fh) << std::hex << c.device << " on " << std::dec << c.h;
    expect_glyph(0, 0, c.font, c.fh, 0x41, 7, 0);
  }
}

TEST_F(TextDevice, CarriageReturnGoesToTheWindowsLeftEdge) {
  screen(800, 600, 8);
  intr70(3, 2, 20, 10, 0, 0);
  write("xyz\r");
  EXPECT_EQ(dseg.penx, 24);
  EXPECT_EQ(dseg.peny, 32);
  write("\n");
  EXPECT_EQ(dseg.penx, 24);
  EXPECT_EQ(dseg.peny, 48);
}

// A full line of 100 characters in each window mode, then one more.
TEST_F(TextDevice, WrappingAtTheRightEdgeByWindowMode) {
  // 100 cells of 8 fill the 800 pixels. Mode 0 wraps at once; modes 1 and 2 leave the pen at 800
  // until the next character, which mode 1 puts at (0, 0) and mode 2 drops.
  const struct {
    int32_t mode;
    int32_t penx_after_100, peny_after_100;
    int32_t x_of_101, y_of_101;  // -1: dropped
  } cases[] = {
      {0, 0, 16, 0, 16},
      {1, 800, 0, 0, 0},
      {2, 800, 0, -1, -1},
  };
  for (const auto& c : cases) {
    screen(800, 600, 8);
    dseg.windmode = c.mode;
    for (int i = 0; i < 99; ++i) rt::chout6('-');
    // A different last character tells column 99, at x = 792, from the dashes.
    rt::chout6('W');
    expect_glyph(792, 0, rt::font16, 16, 'W', 7, 0);
    EXPECT_EQ(dseg.penx, c.penx_after_100) << "mode " << c.mode;
    EXPECT_EQ(dseg.peny, c.peny_after_100) << "mode " << c.mode;
    rt::chout6('M');
    if (c.x_of_101 < 0) {
      expect_glyph(0, 0, rt::font16, 16, '-', 7, 0);  // nothing over it
      for (int y = 16; y < 32; ++y) ASSERT_EQ(at(0, y), 0u);
      EXPECT_EQ(dseg.penx, 800);
    } else {
      expect_glyph(c.x_of_101, c.y_of_101, rt::font16, 16, 'M', 7, 0);
      EXPECT_EQ(dseg.penx, c.x_of_101 + 8) << "mode " << c.mode;
    }
  }
}

TEST_F(TextDevice, BelowTheWindowModeTwoDropsAndTheOthersDraw) {
  for (int32_t mode : {0, 1, 2}) {
    screen(800, 600, 8);
    intr70(0, 0, 9, 1, mode, 0);
    dseg.penx = 16;
    dseg.peny = 40;  // below line 1 (y 16 to 31)
    rt::chout6('Q');
    bool drawn = at(16 + 1, 40 + 5) != 0 || at(16 + 2, 40 + 4) != 0;
    EXPECT_EQ(drawn, mode != 2) << "mode " << mode;
    EXPECT_EQ(dseg.penx, mode == 2 ? 16 : 24) << "mode " << mode;
  }
}

TEST_F(TextDevice, ColoursByDepthCode) {
  // Code 0 takes fore from the low four bits and back from the next four; when they are equal both
  // get bit 7, so 0x44 gives 0x84. Code 8 takes the low byte and the bits above it, code 16 the
  // two halves. Codes 24 and 32 use the whole attribute as fore, with back 0.
  const struct {
    int32_t depth;
    uint32_t attrib, fore, back;
  } cases[] = {
      {0, 0x1E, 0x0E, 0x01},           {0, 0x44, 0x84, 0x84},
      {0, 0xFF70, 0x00, 0x07},         {8, 0x0107, 0x07, 0x01},
      {8, 0x123456, 0x56, 0x1234},     {8, 0x0505, 0x05, 0x05},
      {16, 0x00FF1234, 0x1234, 0xFF},  {16, 0x12341234, 0x1234, 0x1234},
      {24, 0xFFAAAAAA, 0xFFAAAAAA, 0}, {32, 0x80123456, 0x80123456, 0},
  };
  for (const auto& c : cases) {
    dseg.scrdepth = c.depth;
    rt::text_colours got = rt::text_colours_of(c.attrib);
    EXPECT_EQ(got.fore, c.fore) << c.depth << " " << std::hex << c.attrib;
    EXPECT_EQ(got.back, c.back) << c.depth << " " << std::hex << c.attrib;
  }
}

TEST_F(TextDevice, EqualColoursDrawOnlyTheGlyph) {
  screen(800, 600, 8);
  pattern();
  // Fore and back are both 5, which makes the background transparent: the pattern must show
  // through the clear bits.
  dseg.attrib = 0x0505;
  write("A");
  for (int r = 0; r < 16; ++r)
    for (int k = 0; k < 8; ++k)
      ASSERT_EQ(at(k, r), glyph_bit(rt::font16, 16, 'A', r, k) ? 5u : uint32_t(pattern_at(k, r)));
}

TEST_F(TextDevice, DepthZeroEqualColoursAreExclusiveOr) {
  screen(640, 480, 0);
  if (!point_handles(0)) GTEST_SKIP() << "the point operation has no depth code 0 yet";
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) intr41(x, y, (x + y) & 0x7F);
  std::vector<uint8_t> before = pixels_;
  dseg.attrib = 0x44;
  dseg.penx = dseg.peny = 0;
  write("A");
  for (int r = 0; r < 16; ++r)
    for (int k = 0; k < 8; ++k)
      ASSERT_EQ(at(k, r),
                uint32_t(((k + r) & 0x7F) ^ (glyph_bit(rt::font16, 16, 'A', r, k) ? 4 : 0)));
  // The first write moved the pen on; the second A must cover the first, since x ^ 4 ^ 4 = x.
  dseg.penx = dseg.peny = 0;
  write("A");
  EXPECT_EQ(pixels_, before);
}

TEST_F(TextDevice, WideDepthsDrawTheAttributesColours) {
  for (int32_t depth : {16, 24, 32}) {
    screen(640, 480, depth);
    // The skip ends the whole test, so depths after this one are not tried either.
    if (!point_handles(depth)) GTEST_SKIP() << "the point operation has no depth " << depth;
    dseg.attrib = depth == 16 ? 0x001F07E0 : 0xFF00FF00;
    write("A");
    uint32_t fore = depth == 16 ? 0x07E0 : depth == 24 ? 0x00FF00 : 0xFF00FF00;
    uint32_t back = depth == 16 ? 0x001F : depth == 24 ? 0 : 0;
    // The blend of code 32 stores opacity 0xFF with 255/256 of the colour.
    if (depth == 32) fore = 0xFF00FE00, back = 0xFF000000;
    expect_glyph(0, 0, rt::font16, 16, 'A', fore, back);
  }
}

class EchoFromStandardInput : public TextDevice {
 protected:
  // A pipe takes the place of descriptor 0, which chin6 reads. After dup2 the extra read end is
  // closed, leaving 0 as the only one.
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    saved_stdin_ = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);
    writer_ = fds[1];
  }
  void TearDown() override {
    if (writer_ >= 0) close(writer_);
    dup2(saved_stdin_, 0);
    close(saved_stdin_);
    TextDevice::TearDown();
  }
  // The pipe holds the bytes until they are read, so a test can type before it calls chin6.
  void type(const char* s, size_t n) { ASSERT_EQ(::write(writer_, s, n), ssize_t(n)); }
  int saved_stdin_ = -1;
  int writer_ = -1;
};

TEST_F(EchoFromStandardInput, ReadCharactersAreEchoedAsGlyphs) {
  screen(800, 600, 8);
  type("K\x7f", 2);
  EXPECT_EQ(rt::chin6(), 'K');
  EXPECT_EQ(dseg.lastch, 'K');
  expect_glyph(0, 0, rt::font16, 16, 'K', 7, 0);
  EXPECT_EQ(rt::chin6(), 8);  // DEL comes as backspace, drawn, not erasing
  EXPECT_EQ(dseg.lastch, 8);
  expect_glyph(0, 0, rt::font16, 16, 'K', 7, 0);
  expect_glyph(8, 0, rt::font16, 16, 8, 7, 0);
  // With the last write end closed, the read meets end of file instead of waiting for more.
  close(writer_);
  writer_ = -1;
  EXPECT_EQ(rt::chin6(), 0);  // nothing to read: character 0, a blank cell
  EXPECT_EQ(dseg.lastch, 0);
  // Three echoes of 8 pixels, the blank one included.
  EXPECT_EQ(dseg.penx, 24);
}

}  // namespace
