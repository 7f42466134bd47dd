// Following a virtual screen's page from tick to tick: only what changed
// is converted and reported, and what is reported changed is enough for
// every output to end up where a full redraw would.
#include "page_tracker.h"

#include <gtest/gtest.h>

#include <random>

#include "ansi_screen.h"
#include "framebuffer_painter.h"
#include "halfblock.h"
#include "scale.h"

namespace {

using viewer::changed_rows;
using viewer::page_tracker;
using viewer::picture;

constexpr rt::pixel::format xrgb8888{32, {16, 8}, {8, 8}, {0, 8}};

// A page of raw pixels with a colour map, as the file holds them.
struct raw_page {
  raw_page(uint32_t width, uint32_t height, uint32_t bits)
      : width(width), height(height), bits(bits), pixels(size_t{width} * height * bits / 8) {
    for (int i = 0; i < 256; ++i) {
      cmap.red[i] = static_cast<uint16_t>(i << 8);
      cmap.green[i] = static_cast<uint16_t>((255 - i) << 8);
      cmap.blue[i] = static_cast<uint16_t>((i * 7 & 255) << 8);
    }
  }
  vscreen::picture view() const {
    return {width, height, bits, width * bits / 8, pixels.data(), &cmap, order};
  }
  uint32_t width, height, bits, order = vscreen::red_high;
  std::vector<uint8_t> pixels;
  vscreen::colour_map cmap{};
};

// What the file's own reader makes of every pixel.
picture reference(const raw_page& page) {
  picture p{static_cast<int>(page.width), static_cast<int>(page.height), {}};
  for (uint32_t y = 0; y < page.height; ++y)
    for (uint32_t x = 0; x < page.width; ++x) p.rgb.push_back(vscreen::rgb_at(page.view(), x, y));
  return p;
}

TEST(PageTracker, ConvertsEveryDepthAsTheReaderDoes) {
  std::mt19937 random(3);
  for (uint32_t bits : {8u, 16u, 24u, 32u}) {
    SCOPED_TRACE(bits);
    raw_page page(37, 5, bits);
    for (auto& b : page.pixels) b = static_cast<uint8_t>(random());
    page_tracker tracker;
    picture out;
    const changed_rows changed = tracker.update(page.view(), 1, out);
    EXPECT_EQ(out, reference(page));
    EXPECT_EQ(changed.first(), 0);
    EXPECT_EQ(changed.end(), 5);
    // The same pixels with red low are other colours (but for 8 bits).
    page.order = vscreen::red_low;
    const changed_rows again = tracker.update(page.view(), 1, out);
    EXPECT_EQ(out, reference(page));
    EXPECT_EQ(again.end(), 5);
  }
}

TEST(PageTracker, ReportsOnlyTheBlocksThatChanged) {
  raw_page page(800, 600, 8);
  page_tracker tracker;
  picture out;
  tracker.update(page.view(), 1, out);
  EXPECT_FALSE(tracker.update(page.view(), 1, out).any()) << "nothing drawn, nothing changed";

  page.pixels[300 * 800 + 401] = 9;  // one pixel of one bar
  const changed_rows one = tracker.update(page.view(), 1, out);
  EXPECT_EQ(one.first(), 300);
  EXPECT_EQ(one.end(), 301);
  const int block = one.block_width();
  EXPECT_EQ(one.blocks_in(0, 600), uint64_t{1} << (401 / block));
  EXPECT_EQ(out.at(401, 300), vscreen::rgb_at(page.view(), 401, 300));

  // A new colour map (the generation moves) changes every pixel's colour.
  page.cmap.red[0] = 0xAB00;
  const changed_rows all = tracker.update(page.view(), 2, out);
  EXPECT_EQ(all.first(), 0);
  EXPECT_EQ(all.end(), 600);
  EXPECT_EQ(all.blocks_in(0, 600), ~uint64_t{0});
  EXPECT_EQ(out, reference(page));
}

// A pixel changed anywhere in a block shows, at every depth: the last
// pixel of a block and, of a pixel, only the low byte of a 16-bit one.
TEST(PageTracker, ChangesInEveryPartOfABlockShowAtEveryDepth) {
  for (uint32_t bits : {8u, 16u, 24u, 32u}) {
    SCOPED_TRACE(bits);
    raw_page page(320, 4, bits);
    page_tracker tracker;
    picture out;
    const int block = tracker.update(page.view(), 1, out).block_width();
    ASSERT_GT(block, 1);
    const size_t bytes = bits / 8;
    for (const int x : {block - 1, block + block / 2, 319}) {
      SCOPED_TRACE(x);
      page.pixels[(2 * 320 + static_cast<size_t>(x)) * bytes] = 0x1F;  // low byte only
      const changed_rows changed = tracker.update(page.view(), 1, out);
      EXPECT_TRUE(changed.any_in(2, 3));
      EXPECT_EQ(out.at(x, 2), vscreen::rgb_at(page.view(), static_cast<uint32_t>(x), 2));
      EXPECT_EQ(out, reference(page));
    }
  }
}

// Random small drawings, as the demo's bars: after each, the outputs fed
// only the changes show the same as outputs that draw everything anew.
TEST(PageTracker, OutputsFedOnlyTheChangesMatchAFullRedraw) {
  struct target {
    int surface_width, surface_height;  // the framebuffer: enlarged, 1:1, reduced
    int columns, rows;                  // the terminal
  } const targets[] = {{1920, 1080, 160, 50}, {800, 600, 80, 24}, {500, 400, 201, 77}};
  for (const auto& t : targets) {
    SCOPED_TRACE(testing::Message() << t.surface_width << "x" << t.surface_height);
    std::mt19937 random(11);
    raw_page page(320, 200, 8);
    page_tracker tracker;
    picture shown;
    changed_rows changed = tracker.update(page.view(), 1, shown);

    viewer::halfblock_renderer terminal(t.columns, t.rows);
    tools_test::ansi_screen seen(t.columns, t.rows);
    seen.play(terminal.frame(shown, changed));
    std::vector<uint8_t> memory(size_t{4} * t.surface_width * t.surface_height);
    const rt::relay::device_page device{memory.data(), static_cast<uint32_t>(t.surface_width),
                                        static_cast<uint32_t>(t.surface_height),
                                        4 * static_cast<uint32_t>(t.surface_width), xrgb8888};
    viewer::framebuffer_painter painter;
    painter.show(shown, device);

    for (int step = 0; step < 40; ++step) {
      const uint32_t x = random() % 320, y = random() % 150, height = 1 + random() % 50;
      const uint8_t colour = static_cast<uint8_t>(random());
      for (uint32_t row = y; row < y + height; ++row) page.pixels[row * 320 + x] = colour;
      changed = tracker.update(page.view(), 1, shown);
      seen.play(terminal.frame(shown, changed));
      painter.show(shown, device);
    }
    ASSERT_EQ(shown, reference(page));

    viewer::halfblock_renderer fresh(t.columns, t.rows);
    tools_test::ansi_screen redrawn(t.columns, t.rows);
    redrawn.play(fresh.frame(shown));
    for (int row = 0; row < t.rows; ++row)
      for (int column = 0; column < t.columns; ++column) {
        ASSERT_EQ(seen.at(column, row).top, redrawn.at(column, row).top) << column << "," << row;
        ASSERT_EQ(seen.at(column, row).bottom, redrawn.at(column, row).bottom)
            << column << "," << row;
      }

    std::vector<uint8_t> full(memory.size());
    rt::relay::device_page fresh_device = device;
    fresh_device.pixels = full.data();
    viewer::framebuffer_painter().show(shown, fresh_device);
    EXPECT_TRUE(memory == full);
  }
}

// Text the kernel's console drew over the picture goes at the next show
// once the painter is told, though no pixel of the picture changed.
TEST(PageTracker, PainterRepaintsWhatOthersDrewOver) {
  raw_page page(80, 60, 8);
  page_tracker tracker;
  picture shown;
  tracker.update(page.view(), 1, shown);
  std::vector<uint8_t> memory(size_t{4} * 200 * 100);
  const rt::relay::device_page device{memory.data(), 200, 100, 800, xrgb8888};
  viewer::framebuffer_painter painter;
  painter.show(shown, device);
  const std::vector<uint8_t> picture_only = memory;
  std::fill(memory.begin() + 4000, memory.begin() + 9000, 0x41);  // text over it
  painter.repaint();
  tracker.update(page.view(), 1, shown);
  painter.show(shown, device);
  EXPECT_TRUE(memory == picture_only);
}

}  // namespace
