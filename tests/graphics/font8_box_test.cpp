// The box drawing, shades and blocks of the 8 x 8 font: lines of a kind
// cross the cell edges on the same tracks in every glyph, so neighbouring
// glyphs join, single and double.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dseg.h"

namespace {

bool lit(int code, int r, int k) { return rt::font8[code * 8 + r] >> (7 - k) & 1; }

enum side { up, down, left, right };

// Arms as up, down, left, right: '.' none, 's' single, 'd' double.
const struct box_glyph {
  int code;
  const char* arms;
} box_glyphs[] = {
    {0xB3, "ss.."}, {0xB4, "sss."}, {0xB5, "ssd."}, {0xB6, "dds."}, {0xB7, ".ds."}, {0xB8, ".sd."},
    {0xB9, "ddd."}, {0xBA, "dd.."}, {0xBB, ".dd."}, {0xBC, "d.d."}, {0xBD, "d.s."}, {0xBE, "s.d."},
    {0xBF, ".ss."}, {0xC0, "s..s"}, {0xC1, "s.ss"}, {0xC2, ".sss"}, {0xC3, "ss.s"}, {0xC4, "..ss"},
    {0xC5, "ssss"}, {0xC6, "ss.d"}, {0xC7, "dd.s"}, {0xC8, "d..d"}, {0xC9, ".d.d"}, {0xCA, "d.dd"},
    {0xCB, ".ddd"}, {0xCC, "dd.d"}, {0xCD, "..dd"}, {0xCE, "dddd"}, {0xCF, "s.dd"}, {0xD0, "d.ss"},
    {0xD1, ".sdd"}, {0xD2, ".dss"}, {0xD3, "d..s"}, {0xD4, "s..d"}, {0xD5, ".s.d"}, {0xD6, ".d.s"},
    {0xD7, "ddss"}, {0xD8, "ssdd"}, {0xD9, "s.s."}, {0xDA, ".s.s"},
};

// The pixels of a glyph on one cell edge, as a mask along it (bit 7 is the
// leftmost column or the top row).
int edge(int code, side s) {
  int mask = 0;
  for (int i = 0; i < 8; ++i) {
    bool on = s == up     ? lit(code, 0, i)
              : s == down ? lit(code, 7, i)
              : s == left ? lit(code, i, 0)
                          : lit(code, i, 7);
    mask |= on << (7 - i);
  }
  return mask;
}

TEST(Font8Box, ArmsOfAKindCrossTheEdgesWhereTheirNeighboursDo) {
  // Vertical single in the PC font's columns 3-4, horizontal single in
  // row 4; double lines in the columns and rows either side of them.
  const struct {
    char kind;
    int across_vertical, across_horizontal;
  } tracks[] = {{'.', 0, 0}, {'s', 0x18, 0x08}, {'d', 0x66, 0x14}};
  for (const auto& g : box_glyphs) {
    for (int s = up; s <= right; ++s) {
      for (const auto& t : tracks) {
        if (g.arms[s] != t.kind) continue;
        EXPECT_EQ(edge(g.code, side(s)), s <= down ? t.across_vertical : t.across_horizontal)
            << "code " << std::hex << g.code << " side " << s;
      }
    }
  }
  // Side by side and one above the other, every glyph joins every glyph
  // whose facing arm is of the same kind.
  const struct { side out, in; } facing[] = {{right, left}, {down, up}};
  for (const auto& a : box_glyphs) {
    for (const auto& b : box_glyphs) {
      for (const auto& f : facing) {
        if (a.arms[f.out] != b.arms[f.in]) continue;
        EXPECT_EQ(edge(a.code, f.out), edge(b.code, f.in))
            << std::hex << a.code << " then " << b.code << " side " << f.out;
      }
    }
  }
}

// Connected pieces of ink (4-neighbour), as a piece number per pixel, -1 off.
std::vector<int> pieces(int code) {
  std::vector<int> piece(64, -1);
  int next = 0;
  for (int start = 0; start < 64; ++start) {
    if (!lit(code, start / 8, start % 8) || piece[start] >= 0) continue;
    std::vector<int> todo{start};
    piece[start] = next;
    while (!todo.empty()) {
      int p = todo.back();
      todo.pop_back();
      const int r = p / 8, k = p % 8;
      const int around[4][2] = {{r - 1, k}, {r + 1, k}, {r, k - 1}, {r, k + 1}};
      for (const auto& n : around) {
        if (n[0] < 0 || n[0] > 7 || n[1] < 0 || n[1] > 7) continue;
        const int q = n[0] * 8 + n[1];
        if (lit(code, n[0], n[1]) && piece[q] < 0) {
          piece[q] = next;
          todo.push_back(q);
        }
      }
    }
    ++next;
  }
  return piece;
}

// The pixels (r * 8 + k) where a glyph's ink crosses edge s.
std::vector<int> edge_pixels(int code, side s) {
  std::vector<int> out;
  for (int i = 0; i < 8; ++i) {
    if (!(edge(code, s) >> (7 - i) & 1)) continue;
    out.push_back(s == up ? i : s == down ? 56 + i : s == left ? i * 8 : i * 8 + 7);
  }
  return out;
}

TEST(Font8Box, ArmsMeetAndNoLineEndsInside) {
  for (const auto& g : box_glyphs) {
    const std::vector<int> piece = pieces(g.code);
    // Every piece runs from one arm's edge to another's: no loose ink, no
    // line that stops short of the line it should turn into.
    std::vector<int> arms_reached(64, 0);
    for (int s = up; s <= right; ++s) {
      std::vector<bool> reached(64, false);
      for (int p : edge_pixels(g.code, side(s))) reached[piece[p]] = true;
      for (int n = 0; n < 64; ++n) arms_reached[n] += reached[n];
    }
    for (int p = 0; p < 64; ++p)
      EXPECT_TRUE(piece[p] < 0 || arms_reached[piece[p]] >= 2)
          << "code " << std::hex << g.code << " dead end at pixel " << std::dec << p;
    // Each two arms at right angles share a line: the corner between them
    // is drawn.
    for (int s : {up, down}) {
      for (int t : {left, right}) {
        if (g.arms[s] == '.' || g.arms[t] == '.') continue;
        bool meet = false;
        for (int p : edge_pixels(g.code, side(s)))
          for (int q : edge_pixels(g.code, side(t))) meet = meet || piece[p] == piece[q];
        EXPECT_TRUE(meet) << "code " << std::hex << g.code << " sides " << s << " " << t;
      }
    }
  }
}

// Between the two lines of a double arm, on its half of the cell, only a
// single line across may pass: double lines turn or stop at each other.
TEST(Font8Box, OnlySingleLinesCrossTheGapOfADoubleArm) {
  const struct {
    side s;
    int r0, r1, k0, k1;  // the gap on the arm's half, rows and columns from-to
  } gaps[] = {{up, 0, 3, 3, 4}, {down, 4, 7, 3, 4}, {left, 4, 4, 0, 3}, {right, 4, 4, 4, 7}};
  for (const auto& g : box_glyphs) {
    const std::string arms = g.arms;
    const bool single_across_vertical = arms.find('s', left) != std::string::npos;
    const bool single_across_horizontal = arms.substr(0, 2).find('s') != std::string::npos;
    for (const auto& gap : gaps) {
      if (arms[gap.s] != 'd') continue;
      for (int r = gap.r0; r <= gap.r1; ++r) {
        for (int k = gap.k0; k <= gap.k1; ++k) {
          const bool single_passes = gap.s <= down ? r == 4 && single_across_vertical
                                                   : (k == 3 || k == 4) && single_across_horizontal;
          EXPECT_TRUE(!lit(g.code, r, k) || single_passes)
              << "code " << std::hex << g.code << " at " << std::dec << r << "," << k;
        }
      }
    }
  }
}

TEST(Font8Box, ShadesAndBlocksHaveTheirFill) {
  // Shades: a quarter, half and three quarters of every row lit, the
  // pattern repeating every two rows.
  const struct { int code, per_row; } shades[] = {{0xB0, 2}, {0xB1, 4}, {0xB2, 6}};
  for (const auto& c : shades) {
    for (int r = 0; r < 8; ++r) {
      int in_row = 0;
      for (int k = 0; k < 8; ++k) {
        in_row += lit(c.code, r, k);
        EXPECT_EQ(lit(c.code, r, k), lit(c.code, (r + 2) % 8, k)) << std::hex << c.code;
      }
      EXPECT_EQ(in_row, c.per_row) << std::hex << c.code << " row " << r;
    }
  }
  // Medium is a checkerboard, light has no two lit pixels touching, and
  // dark is light inverted.
  for (int r = 0; r < 8; ++r)
    for (int k = 0; k < 8; ++k) {
      const int right = (k + 1) % 8, below = (r + 1) % 8;
      EXPECT_NE(lit(0xB1, r, k), lit(0xB1, r, right)) << r << "," << k;
      EXPECT_NE(lit(0xB1, r, k), lit(0xB1, below, k)) << r << "," << k;
      EXPECT_FALSE(lit(0xB0, r, k) && (lit(0xB0, r, right) || lit(0xB0, below, k) ||
                                       lit(0xB0, below, right) || lit(0xB0, below, (k + 7) % 8)))
          << r << "," << k;
      EXPECT_NE(lit(0xB2, r, k), lit(0xB0, r, k)) << r << "," << k;
    }
  // Blocks: the lit rectangle, rows and columns from-to.
  const struct {
    int code, r0, r1, k0, k1;
  } blocks[] = {{0xDB, 0, 7, 0, 7},
                {0xDC, 4, 7, 0, 7},
                {0xDD, 0, 7, 0, 3},
                {0xDE, 0, 7, 4, 7},
                {0xDF, 0, 3, 0, 7}};
  for (const auto& c : blocks)
    for (int r = 0; r < 8; ++r)
      for (int k = 0; k < 8; ++k)
        EXPECT_EQ(lit(c.code, r, k), c.r0 <= r && r <= c.r1 && c.k0 <= k && k <= c.k1)
            << std::hex << c.code << " " << r << "," << k;
}

}  // namespace
