// Console output in-process: the bytes that reach the terminal and where
// the pen goes, for conout and the cursor intrinsics.
#include <gtest/gtest.h>

#include <string>

#include "console_stdio.h"
#include "devices/devices.h"
#include "runtime.h"

namespace {

using Output = console_test::ConsoleStdio;

struct pen_case {
  int32_t ch;
  int32_t penx, peny;  // before
  std::string bytes;
  int32_t to_x, to_y;  // after
};

TEST_F(Output, PenFollowsEveryCharacter) {
  // A tab moves penx to the next multiple of 64 strictly beyond it: 70 and 64 both give 128, -8
  // gives 0. Backspace subtracts 8 without stopping at the left edge, and line feed also returns
  // penx to 0.
  const pen_case cases[] = {
      {'A', 0, 0, "A", 8, 0},    {'A' + 256, 16, 0, "A", 24, 0},  // only the low 8 bits count
      {255, 0, 0, "\xff", 8, 0}, {9, 70, 0, "\t", 128, 0},
      {9, 64, 0, "\t", 128, 0},  {9, 0, 0, "\t", 64, 0},
      {9, -8, 0, "\t", 0, 0},    {8, 0, 0, "\b", -8, 0},
      {8, 80, 0, "\b", 72, 0},   {10, 40, 5, "\n", 0, 21},
      {13, 40, 5, "\r", 0, 5},   {12, 33, 50, "\x1b[2J\x1b[1;1H", 0, 0},
      {7, 24, 16, "", 24, 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ch);
    dseg.penx = c.penx;
    dseg.peny = c.peny;
    EXPECT_EQ(output_of([&] { rt::conout(c.ch); }), c.bytes);
    EXPECT_EQ(dseg.penx, c.to_x);
    EXPECT_EQ(dseg.peny, c.to_y);
  }
}

struct cursor_case {
  int32_t column, row, fontheight;
  const char* bytes;
  int32_t penx, peny;
};

TEST_F(Output, CursorPlacement) {
  // The sequence counts from one, row first; the pen gets column * 8 and row * fontheight, so
  // column 2, row 3 at height 14 sends 4;3 and gives 16, 42.
  const cursor_case cases[] = {
      {0, 0, 16, "\x1b[1;1H", 0, 0},
      {9, 4, 16, "\x1b[5;10H", 72, 64},
      {79, 24, 8, "\x1b[25;80H", 632, 192},
      {2, 3, 14, "\x1b[4;3H", 16, 42},
  };
  for (const auto& c : cases) {
    // Skips the Esc byte to keep the trace readable.
    SCOPED_TRACE(c.bytes + 1);
    // Starts on another device, so the 0 expected below must come from intr23 itself.
    dseg.nowdev = 3;
    dseg.fontheight = c.fontheight;
    EXPECT_EQ(output_of([&] { intr23(c.column, c.row); }), c.bytes);
    EXPECT_EQ(dseg.nowdev, 0);
    EXPECT_EQ(dseg.penx, c.penx);
    EXPECT_EQ(dseg.peny, c.peny);
  }
}

TEST_F(Output, CursorVisibility) {
  // Zero hides the cursor; 5 and -1 both show it, so the sign does not matter.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "\x1b[?25l"}, {5, "\x1b[?25h"}, {-1, "\x1b[?25h"}};
  for (const auto& c : cases) EXPECT_EQ(output_of([&] { intr88(c.first); }), c.second);
}

}  // namespace
