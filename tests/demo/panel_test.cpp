// drawpanel and showelement on an 800 x 600 screen of 8-bit pixels in
// plain memory, with the waits recorded instead of spent.
#include <vector>

#include "graphics/graphics.h"
#include "harness/screen_in_memory.h"
#include "recording.h"

using namespace demo_test;

namespace {

constexpr uint8_t grey = 7, red = 4, lightblue = 9, black = 0;
constexpr uint8_t untouched = 0x55;

class Panel : public Recorded {
 protected:
  void SetUp() override {
    Recorded::SetUp();
    saved_dseg_ = dseg;
    pixels_.assign(rt_test::screen_bytes(800, 600, 8), untouched);
    rt_test::attach_screen(pixels_.data(), 800, 600, 8);
    demo::screen.panel = demo::drawpanel;
    demo::screen.element = demo::showelement;
  }
  void TearDown() override {
    // The frame heap and the levels were set up by the fixture: keep them.
    rt_dseg now = dseg;
    dseg = saved_dseg_;
    dseg.base0 = now.base0;
    Recorded::TearDown();
  }
  uint8_t at(int x, int y) const { return pixels_[y * 800 + x]; }
  void clear(uint8_t v) { std::fill(pixels_.begin(), pixels_.end(), v); }

  std::vector<uint8_t> pixels_;
  rt_dseg saved_dseg_{};
};

}  // namespace

TEST_F(Panel, ShowElementRewritesTheWholeColumnFromTheFootThenWaits) {
  const struct {
    int32_t index, value, x, y;
  } cases[] = {
      {0, 0, 2, 209},      // a single pixel at the foot
      {0, 99, 2, 209},     // the whole bar area
      {99, 50, 596, 509},  // the last column of the right-hand panel
      {37, 37, 298, 359},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index * 1000 + c.value);
    clear(untouched);
    speed_ = 10000;
    Recorded::rec->waits.clear();
    demo::values()[c.index] = c.value;
    demo::showelement(c.index, c.value, c.x, c.y);
    const int col = c.x + 2 * c.index;
    for (int k = 0; k <= 99; ++k)
      ASSERT_EQ(at(col, c.y - k), k <= c.value ? lightblue : black) << k;
    EXPECT_EQ(at(col, c.y + 1), untouched);
    EXPECT_EQ(at(col, c.y - 100), untouched);
    for (int k = 0; k <= 99; ++k) {
      ASSERT_EQ(at(col - 1, c.y - k), untouched);
      ASSERT_EQ(at(col + 1, c.y - k), untouched);
    }
    EXPECT_EQ(Recorded::rec->waits, std::vector<int32_t>{10000});
  }
}

TEST_F(Panel, ShowElementReadsTheSpeedWordAfreshEveryTime) {
  for (int32_t speed : {10000, 152, 0, 3000000}) {
    speed_ = speed;
    demo::showelement(5, 5, 2, 209);
  }
  EXPECT_EQ(Recorded::rec->waits, (std::vector<int32_t>{10000, 152, 0, 3000000}));
}

TEST_F(Panel, DrawPanelFramesTitlesAndDrawsEveryBarInRed) {
  const struct { int32_t x, y; } origins[] = {{2, 209}, {298, 359}, {596, 509}};
  for (int i = 0; i < 100; ++i) demo::values()[i] = (i * 37) % 100;
  for (const auto& o : origins) {
    SCOPED_TRACE(o.x * 1000 + o.y);
    clear(black);
    demo::drawpanel(o.x, o.y, demo::hbtext{"Heap Sort"}.get());
    const int left = o.x - 2, right = o.x + 202, top = o.y - 102, bottom = o.y + 16;
    for (int x = left; x <= right; ++x) {
      ASSERT_EQ(at(x, top), grey) << x;
      ASSERT_EQ(at(x, bottom), grey) << x;
      ASSERT_EQ(at(x, top - 1), black) << x;
      ASSERT_EQ(at(x, bottom + 1), black) << x;
    }
    for (int y = top; y <= bottom; ++y) {
      ASSERT_EQ(at(left, y), grey) << y;
      ASSERT_EQ(at(right, y), grey) << y;
      ASSERT_EQ(at(left - 1, y), black) << y;
      ASSERT_EQ(at(right + 1, y), black) << y;
    }
    // Bar i in column x + 2i from the foot up to its value; black between.
    for (int i = 0; i < 100; ++i) {
      const int v = demo::values()[i];
      for (int k = 0; k <= 100; ++k) {
        ASSERT_EQ(at(o.x + 2 * i, o.y - k), k <= v ? red : black) << i << " " << k;
        // The foot row of the gaps belongs to the title.
        if (k > 0) {
          ASSERT_EQ(at(o.x + 2 * i + 1, o.y - k), black);
        }
      }
    }
    // The title in grey on the rows below the feet, nine cells wide.
    int ink = 0, outside = 0;
    for (int y = o.y + 1; y < o.y + 16; ++y)
      for (int x = left + 1; x < right; ++x) {
        if (at(x, y) != grey) continue;
        (x < o.x + 9 * 8 ? ink : outside)++;
      }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(Recorded::rec->waits.empty());
  }
}
