// The relay's picture work on a stand-in device in memory: conversion
// through the colour map, pictures enlarged and reduced, and refreshes that
// touch only what changed (placement and packing: pixel_test.cpp).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/relay/picture.h"

namespace {

using device_format = rt::pixel::format;
using rt::pixel::place;
using rt::pixel::placement;
using rt::relay::device_page;

constexpr device_format xrgb8888{32, {16, 8}, {8, 8}, {0, 8}};
constexpr device_format rgb565{16, {11, 5}, {5, 6}, {0, 5}};
constexpr device_format bgr888{24, {0, 8}, {8, 8}, {16, 8}};

// A source page of 8-bit pixels with a colour map, and a device in memory.
struct stand_in {
  uint32_t w, h;
  std::vector<uint8_t> pixels;
  vscreen::colour_map cmap{};
  std::vector<uint8_t> device;
  device_page dev{};
  std::vector<uint8_t> shadow;
  rt::relay::view view;

  stand_in(uint32_t w_, uint32_t h_, uint32_t dw, uint32_t dh, uint32_t line, device_format f)
      : w(w_),
        h(h_),
        pixels(w_ * h_),
        device(line * dh, 0xEE),
        shadow(1 << 16),
        view(shadow.data()) {
    dev = {device.data(), dw, dh, line, f};
    for (int i = 0; i < 256; ++i) colour(i, static_cast<uint32_t>(i * 0x010307) & 0xFFFFFF);
    for (uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + 1);
  }
  void colour(int i, uint32_t rgb) {
    cmap.red[i] = static_cast<uint16_t>((rgb >> 16 & 0xFF) << 8);
    cmap.green[i] = static_cast<uint16_t>((rgb >> 8 & 0xFF) << 8);
    cmap.blue[i] = static_cast<uint16_t>((rgb & 0xFF) << 8);
  }
  uint32_t rgb(int i) const {
    return (cmap.red[i] >> 8) << 16 | (cmap.green[i] >> 8) << 8 | cmap.blue[i] >> 8;
  }
  vscreen::picture page() const { return {w, h, 8, w, pixels.data(), &cmap}; }
  uint32_t refresh() { return view.refresh(page(), dev); }
  uint32_t at(uint32_t x, uint32_t y) const {
    const uint8_t* p = device.data() + y * dev.line_length + x * 4;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
  // The device as it must look: each source pixel a scale x scale block
  // of its colour at (x0, y0), black elsewhere in the rows' pixels.
  void expect_shows(uint32_t scale, uint32_t x0, uint32_t y0) const {
    for (uint32_t y = 0; y < dev.height; ++y) {
      for (uint32_t x = 0; x < dev.width; ++x) {
        uint32_t want = 0;
        if (x >= x0 && y >= y0 && x < x0 + w * scale && y < y0 + h * scale)
          want = rgb(pixels[(y - y0) / scale * w + (x - x0) / scale]);
        ASSERT_EQ(at(x, y), want) << x << "," << y;
      }
    }
  }
};

TEST(RelayRefresh, FirstRefreshShowsThePictureThroughTheColourMap) {
  stand_in s(4, 3, 10, 7, 10 * 4, xrgb8888);  // twice in both ways: 8 x 6 at (1, 0)
  EXPECT_EQ(s.refresh(), 3u);
  s.expect_shows(2, 1, 0);
}

TEST(RelayRefresh, LaterRefreshesConvertOnlyWhatChanged) {
  stand_in s(4, 3, 10, 7, 12 * 4, xrgb8888);  // rows padded beyond the device's width
  s.refresh();
  EXPECT_EQ(s.refresh(), 0u);  // nothing changed: nothing converted
  // Marks every device byte: what a refresh rewrites shows.
  std::memset(s.device.data(), 0x11, s.device.size());
  s.pixels[1 * 4 + 2] = 200;
  EXPECT_EQ(s.refresh(), 1u);  // the picture was still: the change shows all the same
  for (uint32_t y = 0; y < 7; ++y) {
    for (uint32_t x = 0; x < 12; ++x) {
      const bool block = x >= 5 && x < 7 && y >= 2 && y < 4;  // pixel (2, 1) at scale 2
      EXPECT_EQ(s.at(x, y), block ? s.rgb(200) : 0x11111111u) << x << "," << y;
    }
  }
  // Two changes in one row are one span: the pixels between are rewritten.
  std::memset(s.device.data(), 0x11, s.device.size());
  s.pixels[0] = 9;
  s.pixels[3] = 9;
  EXPECT_EQ(s.refresh(), 1u);
  for (uint32_t x = 1; x < 9; ++x) EXPECT_EQ(s.at(x, 0), s.rgb(s.pixels[(x - 1) / 2])) << x;
  EXPECT_EQ(s.at(0, 0), 0x11111111u);
  EXPECT_EQ(s.at(9, 0), 0x11111111u);
  EXPECT_EQ(s.at(1, 2), 0x11111111u);
}

// Another process draws while a refresh runs: a pixel that changes between
// the refresh's copy of its span and the conversion, and changes back
// before the next refresh, must not leave the device showing the colour
// the page held only for that moment. The drawing comes exactly then: the
// refresh's copy lies in write-protected memory, and its first store
// faults into a handler that draws and lets the store go on.
struct drawer_at_first_copy {
  static inline uint8_t* copy = nullptr;
  static inline size_t copy_bytes = 0;
  static inline uint8_t* row = nullptr;  // the page's row the drawer changes
  static inline uint32_t row_bytes = 0;
  static inline uint8_t colour = 0;
  static inline volatile sig_atomic_t drew = 0;

  static void on_fault(int, siginfo_t* info, void*) {
    auto* at = static_cast<uint8_t*>(info->si_addr);
    if (at < copy || at >= copy + copy_bytes) {
      signal(SIGSEGV, SIG_DFL);  // a fault of the test's own: dies of it
      return;
    }
    for (uint32_t i = 0; i < row_bytes; ++i) row[i] = colour;
    mprotect(copy, copy_bytes, PROT_READ | PROT_WRITE);
    drew = 1;
  }
};

TEST(RelayRefresh, DrawingDuringARefreshIsNeverLost) {
  constexpr uint32_t w = 200, h = 2;
  using drawer = drawer_at_first_copy;
  drawer::copy_bytes = 1 << 16;
  void* m =
      mmap(nullptr, drawer::copy_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(m, MAP_FAILED);
  drawer::copy = static_cast<uint8_t*>(m);
  stand_in s(w, h, w, h, w * 4, xrgb8888);
  rt::relay::view v(drawer::copy);
  v.refresh(s.page(), s.dev);

  std::memset(s.pixels.data(), 50, w);  // the whole of row 0 changes...
  drawer::row = s.pixels.data();
  drawer::row_bytes = w;
  drawer::colour = 60;  // ...and changes again while the refresh copies it
  struct sigaction action {
  }, saved{};
  action.sa_sigaction = drawer::on_fault;
  action.sa_flags = SA_SIGINFO;
  sigaction(SIGSEGV, &action, &saved);
  mprotect(drawer::copy, drawer::copy_bytes, PROT_READ);
  v.refresh(s.page(), s.dev);
  sigaction(SIGSEGV, &saved, nullptr);
  mprotect(drawer::copy, drawer::copy_bytes, PROT_READ | PROT_WRITE);
  EXPECT_EQ(drawer::drew, 1) << "the refresh made no copy of the changed row";

  // Back again before the next refresh, which shows it.
  std::memset(s.pixels.data(), 50, w);
  v.refresh(s.page(), s.dev);
  s.expect_shows(1, 0, 0);
  munmap(m, drawer::copy_bytes);
}

TEST(RelayRefresh, ColourMapModeAndDeviceChangesRedrawEverything) {
  stand_in s(4, 3, 10, 7, 10 * 4, xrgb8888);
  s.refresh();
  std::memset(s.device.data(), 0x11, s.device.size());
  s.colour(s.pixels[5], 0xABCDEF);  // one colour changes: every pixel of it moves
  EXPECT_EQ(s.refresh(), 3u);
  s.expect_shows(2, 1, 0);

  std::memset(s.device.data(), 0x11, s.device.size());
  s.w = 3;  // a new mode: same memory, other size, black around it
  s.h = 2;
  EXPECT_EQ(s.refresh(), 2u);
  s.expect_shows(3, 0, 0);

  std::memset(s.device.data(), 0x11, s.device.size());
  s.view.forget();  // the device was drawn by a direct mode
  EXPECT_EQ(s.refresh(), 2u);
  s.expect_shows(3, 0, 0);
}

TEST(RelayRefresh, DeepSourcesAndNarrowDevices) {
  // A 16-bit page on a 16-bit device smaller than it: reduced to fit, half
  // the size, never cut. The last row's white line shows as grey.
  const uint16_t src[4 * 4] = {0xF800, 0xF800, 0x001F, 0x001F,  //
                               0xF800, 0xF800, 0x001F, 0x001F,  //
                               0x0000, 0x0000, 0x07E0, 0x0000,  //
                               0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  vscreen::picture page{4, 4, 16, 8, reinterpret_cast<const uint8_t*>(src), nullptr};
  std::vector<uint8_t> device(3 * 2 * 2, 0xEE), shadow(64);
  rt::relay::view v(shadow.data());
  const device_page dev{device.data(), 2, 2, 6, rgb565};
  EXPECT_EQ(v.refresh(page, dev), 4u);
  // Red, blue; then the mean of black, black, white, white (0x808080) and
  // of green, black, white, white (0x80BF80).
  const uint16_t want[3 * 2] = {0xF800, 0x001F, 0xEEEE, 0x8410, 0x85F0, 0xEEEE};
  EXPECT_EQ(std::memcmp(device.data(), want, sizeof want), 0);

  // A 32-bit page on a packed 24-bit device with blue first.
  const uint32_t deep[2] = {0xFF123456, 0x00ABCDEF};
  vscreen::picture wide{2, 1, 32, 8, reinterpret_cast<const uint8_t*>(deep), nullptr};
  std::vector<uint8_t> packed(6, 0xEE), shadow2(64);
  rt::relay::view v2(shadow2.data());
  EXPECT_EQ(v2.refresh(wide, {packed.data(), 2, 1, 6, bgr888}), 1u);
  const uint8_t bytes[6] = {0x12, 0x34, 0x56, 0xAB, 0xCD, 0xEF};
  EXPECT_EQ(std::memcmp(packed.data(), bytes, 6), 0);
}

// A source page of any depth, its rows `pad` bytes longer than its pixels
// (an odd pad leaves every other row off word alignment), relayed to a
// device in memory whose lines are longer than its pixels too.
struct any_stand_in {
  uint32_t w, h, bits, line;
  std::vector<uint8_t> pixels;
  vscreen::colour_map cmap{};
  device_page dev{};
  std::vector<uint8_t> device;
  std::vector<uint8_t> shadow;
  rt::relay::view view;

  any_stand_in(uint32_t bits_, uint32_t w_, uint32_t h_, uint32_t pad, uint32_t dw, uint32_t dh,
               device_format f)
      : w(w_),
        h(h_),
        bits(bits_),
        line(w_ * (bits_ / 8) + pad),
        pixels(line * h_),
        device((dw * (f.bits_per_pixel / 8) + 4) * dh, 0xEE),
        shadow(rt::relay::view::shadow_bytes(w_, h_, bits_)),
        view(shadow.data()) {
    dev = {device.data(), dw, dh, dw * (f.bits_per_pixel / 8) + 4, f};
    for (int i = 0; i < 256; ++i) {
      cmap.red[i] = static_cast<uint16_t>((i * 37 & 0xFF) << 8);
      cmap.green[i] = static_cast<uint16_t>((i * 101 & 0xFF) << 8);
      cmap.blue[i] = static_cast<uint16_t>((255 - i) << 8);
    }
    for (uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 29 + 3);
  }
  vscreen::picture page() const { return {w, h, bits, line, pixels.data(), &cmap}; }
  uint32_t refresh() { return view.refresh(page(), dev); }
  // The mean colour of the page's pixels [x0, x1) x [y0, y1).
  uint32_t mean(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) const {
    uint32_t sum[3] = {}, n = (x1 - x0) * (y1 - y0);
    for (uint32_t y = y0; y < y1; ++y)
      for (uint32_t x = x0; x < x1; ++x)
        for (int c = 0; c < 3; ++c) sum[c] += vscreen::rgb_at(page(), x, y) >> (16 - 8 * c) & 0xFF;
    return (sum[0] + n / 2) / n << 16 | (sum[1] + n / 2) / n << 8 | (sum[2] + n / 2) / n;
  }
  // The colour device pixel (x, y) of the picture must have: a page pixel
  // repeated, or the mean of those it covers when the picture is reduced.
  uint32_t colour(const placement& p, uint32_t x, uint32_t y) const {
    if (p.scale) return vscreen::rgb_at(page(), x / p.scale, y / p.scale);
    return mean(x * w / p.width, (x + 1) * w / p.width, y * h / p.height, (y + 1) * h / p.height);
  }
  // The device as it must look, pixel by pixel from the page's colours;
  // the bytes after each line's pixels are never written.
  std::string wrong() const {
    const placement p = place(w, h, dev.width, dev.height);
    const uint32_t bytes = dev.format.bits_per_pixel / 8;
    for (uint32_t y = 0; y < dev.height; ++y) {
      const uint8_t* row = device.data() + y * dev.line_length;
      for (uint32_t x = 0; x < dev.width; ++x) {
        uint32_t want = 0;
        if (x >= p.x && y >= p.y && x < p.x + p.width && y < p.y + p.height)
          want = rt::pixel::pack(dev.format, colour(p, x - p.x, y - p.y));
        uint32_t got = 0;
        for (uint32_t k = 0; k < bytes; ++k)
          got |= static_cast<uint32_t>(row[x * bytes + k]) << 8 * k;
        if (got != want) return "pixel " + std::to_string(x) + "," + std::to_string(y);
      }
      for (uint32_t k = dev.width * bytes; k < dev.line_length; ++k)
        if (row[k] != 0xEE) return "line " + std::to_string(y) + " beyond its pixels";
    }
    return "";
  }
};

// Every byte of every deep pixel counts, on word-aligned rows and off them:
// a span found in bytes must take in the whole of its first and last pixel.
TEST(RelayRefresh, EachByteOfADeepPixelShowsAtTheNextRefresh) {
  for (uint32_t bits : {16u, 24u, 32u}) {
    for (uint32_t pad : {0u, 1u}) {
      for (uint32_t x = 0; x < 5; ++x) {
        for (uint32_t k = 0; k < bits / 8; ++k) {
          any_stand_in s(bits, 5, 2, pad, 5, 2, xrgb8888);
          s.refresh();
          s.pixels[s.line + x * (bits / 8) + k] ^= 0xFF;  // row 1: off alignment when padded
          const std::string at = std::to_string(bits) + "-bit, pad " + std::to_string(pad) +
                                 ", pixel " + std::to_string(x) + " byte " + std::to_string(k);
          EXPECT_EQ(s.refresh(), 1u) << at;
          EXPECT_EQ(s.wrong(), "") << at;
        }
      }
    }
  }
}

// Every source depth onto every device format, padded lines, enlarged and
// reduced: the first picture, scattered changes and a change of every
// pixel show exactly.
TEST(RelayRefresh, EveryDepthOntoEveryDeviceFormatIsExact) {
  const struct {
    const char* name;
    device_format f;
  } formats[] = {
      {"XRGB8888", xrgb8888},
      {"XBGR8888", {32, {0, 8}, {8, 8}, {16, 8}}},
      {"RGB565", rgb565},
      {"BGR565", {16, {0, 5}, {5, 6}, {11, 5}}},
      {"RGB888", {24, {16, 8}, {8, 8}, {0, 8}}},
      {"BGR888", bgr888},
      {"XRGB2101010", {32, {20, 10}, {10, 10}, {0, 10}}},  // channels wider than 8 bits
  };
  const struct {
    uint32_t w, h, pad, dw, dh;
  } geometries[] = {
      {16, 5, 0, 20, 7},  // centred, words throughout
      {7, 5, 1, 16, 11},  // enlarged twice, rows off alignment
      {9, 6, 3, 8, 5},    // reduced to 7 x 5, a column to spare
      {40, 9, 2, 13, 5},  // reduced to 13 x 2: three and four pixels a device pixel
  };
  for (uint32_t bits : {8u, 16u, 24u, 32u}) {
    for (const auto& f : formats) {
      for (const auto& g : geometries) {
        any_stand_in s(bits, g.w, g.h, g.pad, g.dw, g.dh, f.f);
        const std::string at = std::to_string(bits) + "-bit " + std::to_string(g.w) + "x" +
                               std::to_string(g.h) + " on " + f.name;
        s.refresh();
        EXPECT_EQ(s.wrong(), "") << at << ", first picture";
        for (uint32_t i = 5; i < s.pixels.size(); i += 23) s.pixels[i] ^= 0x5A;
        s.refresh();
        EXPECT_EQ(s.wrong(), "") << at << ", scattered changes";
        for (uint8_t& p : s.pixels) p = static_cast<uint8_t>(~p);
        s.refresh();
        EXPECT_EQ(s.wrong(), "") << at << ", every pixel changed";
      }
    }
  }
}

// A line or a cursor paced by the vertical blank, over a still picture:
// 1, 2 or 3 rows high, moving down 1, up 2 or down 4 rows a refresh, along
// the top and along the bottom of the screen, from each of three starting
// rows. Any fixed order of comparing only some rows aliases with some of
// these motions, which then never show; every refresh must show all that
// changed before it began.
TEST(RelayRefresh, MovingObjectsShowAtEveryRefresh) {
  constexpr uint32_t w = 24, h = 30, moves = 7;
  for (uint32_t bits : {8u, 16u, 32u}) {
    for (uint32_t height : {1u, 2u, 3u}) {
      for (int step : {1, -2, 4}) {
        for (bool top : {true, false}) {
          for (uint32_t phase = 0; phase < 3; ++phase) {
            any_stand_in s(bits, w, h, 0, w, h, xrgb8888);
            const std::vector<uint8_t> background = s.pixels;
            for (int still = 0; still < 3; ++still) s.refresh();
            const int span = (moves - 1) * std::abs(step);
            const int lowest =
                top ? static_cast<int>(phase) : static_cast<int>(h - height - phase) - span;
            const int first = step > 0 ? lowest : lowest + span;
            for (uint32_t k = 0; k < moves; ++k) {
              s.pixels = background;
              const uint32_t row = static_cast<uint32_t>(first + static_cast<int>(k) * step);
              for (uint32_t y = row; y < row + height; ++y)
                for (uint32_t x = 3 * (bits / 8); x < 13 * (bits / 8); ++x)
                  s.pixels[y * s.line + x] = static_cast<uint8_t>(0xA5 + x);
              s.refresh();
              const std::string wrong = s.wrong();
              ASSERT_EQ(wrong, "") << bits << "-bit, " << height << " rows moving " << step
                                   << (top ? " at the top" : " at the bottom") << ", phase "
                                   << phase << ", at row " << row << " (move " << k << ")";
            }
          }
        }
      }
    }
  }
}

}  // namespace
