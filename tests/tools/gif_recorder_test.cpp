// Recorded runs read back frame by frame.
#include "gif_recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "gif_frames.h"

namespace {

using tools_test::read_gif;
using viewer::picture;

class GifRecorder : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/recording-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    path_ = name;
  }
  void TearDown() override { unlink(path_.c_str()); }
  std::string path_;
};

picture filled(int w, int h, uint32_t colour) {
  return {w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, colour)};
}

TEST_F(GifRecorder, FramesComposeBackToThePictures) {
  picture a = filled(40, 30, 0x0000A8);
  picture b = a;
  for (int y = 10; y < 20; ++y) b.rgb[y * 40 + 7] = 0xFC5454;  // one bar redrawn
  picture c = b;
  c.rgb[29 * 40 + 39] = 0x00A800;
  {
    viewer::gif_recorder r(path_, 40, 30);
    ASSERT_TRUE(r.ok());
    r.add(a, 1000);
    r.add(b, 1100);
    r.add(b, 1150);  // unchanged: the frame before lasts longer
    r.add(c, 1300);
    ASSERT_TRUE(r.finish(1800));
  }
  const auto g = read_gif(path_);
  EXPECT_EQ(g.width, 40);
  EXPECT_EQ(g.height, 30);
  EXPECT_EQ(g.version, "GIF89a");
  EXPECT_TRUE(g.loops);
  ASSERT_EQ(g.frames.size(), 3u);
  EXPECT_EQ(g.frames[0].screen, a);
  EXPECT_EQ(g.frames[1].screen, b);
  EXPECT_EQ(g.frames[2].screen, c);
  EXPECT_EQ(g.frames[0].delay_cs, 10);
  EXPECT_EQ(g.frames[1].delay_cs, 20);
  EXPECT_EQ(g.frames[2].delay_cs, 50);
  // Only the changed rectangle is stored.
  EXPECT_EQ(g.frames[1].left, 7);
  EXPECT_EQ(g.frames[1].top, 10);
  EXPECT_EQ(g.frames[1].width, 1);
  EXPECT_EQ(g.frames[1].height, 10);
}

// Two changed corners make a rectangle around pixels that stayed: those
// are stored transparent and show the frame before, not a colour of their
// own.
TEST_F(GifRecorder, UnchangedPixelsInsideTheRectangleShowTheFrameBefore) {
  const picture first = filled(10, 8, 0x0000A8);
  picture second = first;
  second.rgb[1 * 10 + 2] = 0xFCFC54;
  second.rgb[5 * 10 + 6] = 0xFC54FC;
  {
    viewer::gif_recorder r(path_, 10, 8);
    r.add(first, 0);
    r.add(second, 100);
    ASSERT_TRUE(r.finish(200));
  }
  const auto g = read_gif(path_);
  ASSERT_EQ(g.frames.size(), 2u);
  EXPECT_EQ(g.frames[1].left, 2);
  EXPECT_EQ(g.frames[1].top, 1);
  EXPECT_EQ(g.frames[1].width, 5);
  EXPECT_EQ(g.frames[1].height, 5);
  EXPECT_EQ(g.frames[1].screen, second);
}

// On a page of any colour the recording looks like the screen: the first
// frame holds every pixel, black ones too, and later ones only add to it.
TEST_F(GifRecorder, EveryFrameShowsTheWholeScreen) {
  struct {
    const char* name;
    picture first;
  } const cases[] = {
      {"all black", filled(16, 12, 0)},
      {"black with a bar",
       [] {
         picture p = filled(16, 12, 0);
         for (int y = 2; y < 10; ++y) p.rgb[y * 16 + 5] = 0xFC5454;
         return p;
       }()},
      {"no black", filled(16, 12, 0x0000A8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    picture second = c.first;
    second.rgb[3 * 16 + 3] = 0x54FC54;
    {
      viewer::gif_recorder r(path_, 16, 12);
      r.add(c.first, 0);
      r.add(second, 100);
      r.add(c.first, 200);
      ASSERT_TRUE(r.finish(300));
    }
    const auto g = read_gif(path_);
    ASSERT_EQ(g.frames.size(), 3u);
    const picture* want[] = {&c.first, &second, &c.first};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_TRUE(g.frames[i].opaque) << "frame " << i;
      EXPECT_EQ(g.frames[i].screen, *want[i]) << "frame " << i;
    }
    EXPECT_EQ(g.frames[0].width * g.frames[0].height, 16 * 12);
  }
}

TEST_F(GifRecorder, ManyColoursAndLongCodeRuns) {
  // Random colours force the colour cube and fill the LZW table many times.
  std::mt19937 random(7);
  picture noisy = filled(200, 150, 0);
  for (auto& p : noisy.rgb) p = random() & 0xFFFFFF;
  picture plain = filled(200, 150, 0x5454FC);  // 255 or fewer colours: exact
  for (int i = 0; i < 250; ++i) plain.rgb[i * 97] = 0x010101 * static_cast<uint32_t>(i);
  {
    viewer::gif_recorder r(path_, 200, 150);
    r.add(plain, 0);
    r.add(noisy, 40);
    ASSERT_TRUE(r.finish(80));
  }
  const auto g = read_gif(path_);
  ASSERT_EQ(g.frames.size(), 2u);
  EXPECT_EQ(g.frames[0].screen, plain);
  const picture& shown = g.frames[1].screen;
  for (size_t i = 0; i < noisy.rgb.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const int want = (noisy.rgb[i] >> shift) & 255, got = (shown.rgb[i] >> shift) & 255;
      ASSERT_LE(std::abs(want - got), 43) << "pixel " << i;  // within one cube step
    }
}

// A later frame keeps a colour for its transparent pixels: with 255 new
// colours it is exact, with 256 it takes the colour cube.
TEST_F(GifRecorder, LaterFramesAtTheMostColoursOfATable) {
  for (const int colours : {255, 256}) {
    SCOPED_TRACE(colours);
    const picture first = filled(32, 16, 0);
    picture later = first;
    for (int i = 0; i < colours; ++i)
      later.rgb[static_cast<size_t>(i)] = static_cast<uint32_t>(i + 1) << 8 | 0x40;
    {
      viewer::gif_recorder r(path_, 32, 16);
      r.add(first, 0);
      r.add(later, 40);
      ASSERT_TRUE(r.finish(80));
    }
    const auto g = read_gif(path_);
    ASSERT_EQ(g.frames.size(), 2u);
    const picture& shown = g.frames[1].screen;
    ASSERT_EQ(shown.rgb.size(), later.rgb.size());
    if (colours == 255) {
      EXPECT_EQ(shown, later);
    }
    for (size_t i = 0; i < later.rgb.size(); ++i) {
      for (int shift : {0, 8, 16}) {
        const int want = (later.rgb[i] >> shift) & 255, got = (shown.rgb[i] >> shift) & 255;
        ASSERT_LE(std::abs(want - got), 43) << "pixel " << i;  // within one cube step
      }
    }
  }
}

TEST_F(GifRecorder, OtherSizesAreFittedIntoTheFirst) {
  {
    viewer::gif_recorder r(path_, 8, 8);
    r.add(filled(8, 8, 0xFFFFFF), 0);
    r.add(filled(4, 2, 0xFF0000), 100);  // twice as large fits: 8 x 4, centred
    ASSERT_TRUE(r.finish(200));
  }
  const auto g = read_gif(path_);
  ASSERT_EQ(g.frames.size(), 2u);
  const picture& s = g.frames[1].screen;
  EXPECT_EQ(s.at(0, 1), 0u);
  EXPECT_EQ(s.at(0, 2), 0xFF0000u);
  EXPECT_EQ(s.at(7, 5), 0xFF0000u);
  EXPECT_EQ(s.at(7, 6), 0u);
}

TEST_F(GifRecorder, UnwritablePathIsReported) {
  viewer::gif_recorder r("/nonexistent-folder/x.gif", 8, 8);
  EXPECT_FALSE(r.ok());
  r.add(filled(8, 8, 0), 0);
  EXPECT_FALSE(r.finish(10));
}

}  // namespace
