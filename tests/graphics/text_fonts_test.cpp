// The built-in fonts and the font intrinsics.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "memory_screen.h"

namespace {

struct telling_glyph {
  const char* font;
  const uint8_t* table;
  int h;
  int code;
  std::vector<uint8_t> rows;
};

std::vector<uint8_t> rows_of(int h, uint8_t every) { return std::vector<uint8_t>(h, every); }
std::vector<uint8_t> line_at(int h, int row) {
  std::vector<uint8_t> v(h, 0);
  v[row] = 0xFF;
  return v;
}
std::vector<uint8_t> shade(int h) {
  std::vector<uint8_t> v(h);
  for (int r = 0; r < h; ++r) v[r] = r % 2 ? 0x44 : 0x11;
  return v;
}

TEST(Fonts, TellingGlyphsAreThoseOfCodePage437) {
  const telling_glyph cases[] = {
      {"font16",
       rt::font16,
       16,
       0x01,
       {0, 0, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E, 0, 0, 0, 0}},
      {"font16",
       rt::font16,
       16,
       0x41,
       {0, 0, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0, 0, 0, 0}},
      {"font16", rt::font16, 16, 0xB3, rows_of(16, 0x18)},
      {"font16", rt::font16, 16, 0xC4, line_at(16, 7)},
      {"font16", rt::font16, 16, 0xDB, rows_of(16, 0xFF)},
      {"font16", rt::font16, 16, 0xB0, shade(16)},
      {"font14", rt::font14, 14, 0xB3, rows_of(14, 0x10)},
      {"font14", rt::font14, 14, 0xC4, line_at(14, 6)},
      {"font8", rt::font8, 8, 0x41, {0x18, 0x3C, 0x66, 0x66, 0x7E, 0x66, 0x66, 0x00}},
      {"font8", rt::font8, 8, 0xC4, line_at(8, 4)},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> got(c.table + c.code * c.h, c.table + (c.code + 1) * c.h);
    EXPECT_EQ(got, c.rows) << c.font << " code " << c.code;
  }
}

const struct built_in_font {
  const char* name;
  const uint8_t* table;
  int h;
} built_in_fonts[] = {
    {"font16", rt::font16, 16}, {"font14", rt::font14, 14}, {"font8", rt::font8, 8}};

TEST(Fonts, OnlyNulSpaceAndCode255AreBlank) {
  for (const auto& f : built_in_fonts) {
    for (int code = 0; code < 256; ++code) {
      bool blank = true;
      for (int r = 0; r < f.h; ++r) blank = blank && f.table[code * f.h + r] == 0;
      bool should_be_blank = code == 0 || code == 0x20 || code == 0xFF;
      EXPECT_EQ(blank, should_be_blank) << f.name << " code " << code;
    }
  }
}

// A glyph that stands in for another character (an arrow for a triangle, a
// single line for a double one) leaves two codes looking alike.
TEST(Fonts, EveryDrawnCodeHasAGlyphOfItsOwn) {
  for (const auto& f : built_in_fonts) {
    for (int code = 1; code < 255; ++code) {
      const uint8_t* glyph = f.table + code * f.h;
      for (int other = 1; other < code; ++other) {
        EXPECT_FALSE(std::equal(glyph, glyph + f.h, f.table + other * f.h))
            << f.name << " draws code " << code << " as code " << other;
      }
    }
  }
}

class FontIntrinsics : public rt_test::MemoryScreen {};

TEST_F(FontIntrinsics, BuiltInAddressesAndTheInstalledFont) {
  const uint8_t own[256 * 2] = {};
  intr92(2, own);
  EXPECT_EQ(dseg.pfont16, own);
  EXPECT_EQ(dseg.fontheight6, 2);
  EXPECT_EQ(dseg.fontheight, 2);
  const struct {
    int32_t n;
    const uint8_t* table;
  } cases[] = {
      {-7, rt::font16}, {0, rt::font16}, {1, rt::font8}, {2, rt::font14}, {99, rt::font14}};
  for (const auto& c : cases) EXPECT_EQ(intr91(c.n), c.table) << c.n;
}

TEST_F(FontIntrinsics, InstalledFontDrawsInSlotZeroOnly) {
  screen(800, 600, 8);
  std::vector<uint8_t> own(256 * 3, 0);
  own[0x41 * 3 + 1] = 0x81;  // 'A' is a line of two dots in row 1
  intr92(3, own.data());
  write("A");
  EXPECT_EQ(dseg.fontheight, 3);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(at(k, 1), k == 0 || k == 7 ? 7u : 0u) << k;
  dseg.nowdev = 0x106;  // the 8 x 8 font is still the built-in one
  write("A");
  EXPECT_EQ(dseg.fontheight, 8);
  for (int r = 0; r < 8; ++r)
    for (int k = 0; k < 8; ++k)
      EXPECT_EQ(at(8 + k, r), rt_test::glyph_bit(rt::font8, 8, 0x41, r, k) ? 7u : 0u);
}

TEST_F(FontIntrinsics, ShortInstalledTableIsNotReadPastItsEnd) {
  screen(800, 600, 8);
  // Exactly 256 glyphs of 4 rows on the heap: a read beyond it is caught
  // by the sanitizer build; here every glyph is solid.
  std::vector<uint8_t> own(256 * 4, 0xFF);
  intr92(4, own.data());
  dseg.fontheight6 = 16;  // as a later mode set leaves slot 0
  dseg.penx = dseg.peny = 0;
  rt::chout6(0xFF);  // glyph 255 at height 16 would start at byte 4080
  EXPECT_EQ(dseg.fontheight, 16);
  for (int r = 0; r < 16; ++r) {
    // 255 x 16 + r lies within 256 x 4 for no r: all background.
    EXPECT_EQ(at(0, r), 0u) << r;
  }
  dseg.penx = 8;
  dseg.peny = 0;
  rt::chout6(0x10);  // glyph 16 at height 16 = bytes 256..271, inside
  for (int r = 0; r < 16; ++r) EXPECT_EQ(at(8, r), 7u) << r;
}

}  // namespace
