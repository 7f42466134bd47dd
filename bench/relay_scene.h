// The relay's work for the demonstration, without a device: its 800 x 600
// 8-bit screen (nine panels of 100 bars) relayed to a 1280 x 800 XRGB
// device in memory, and the changes a refresh finds. Shared by the
// instruction-count probe and the relay benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/relay/picture.h"

namespace relay_scene {

constexpr uint32_t width = 800, height = 600, device_width = 1280, device_height = 800;
constexpr rt::pixel::format xrgb8888{32, {16, 8}, {8, 8}, {0, 8}};
constexpr uint8_t lightblue = 9, black = 0;

// The panels' bar feet, as the demonstration places them.
constexpr int32_t panel_x[3] = {2, 298, 596}, panel_y[3] = {209, 359, 509};

struct scene {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(width * height);
  std::vector<uint8_t> device = std::vector<uint8_t>(size_t{device_width} * device_height * 4);
  std::vector<uint8_t> shadow =
      std::vector<uint8_t>(rt::relay::view::shadow_bytes(width, height, 8));
  vscreen::colour_map cmap{};
  rt::relay::view view{shadow.data()};
  uint32_t seed = 12345;

  scene() {
    for (int i = 0; i < 256; ++i) {
      cmap.red[i] = static_cast<uint16_t>((i * 37 & 0xFF) << 8);
      cmap.green[i] = static_cast<uint16_t>((i * 91 & 0xFF) << 8);
      cmap.blue[i] = static_cast<uint16_t>((i * 53 & 0xFF) << 8);
    }
    for (int panel = 0; panel < 9; ++panel)
      for (int32_t bar = 0; bar < 100; ++bar) draw_bar(panel, bar, next() % 100);
  }

  uint32_t next() {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return seed;
  }

  // The 100 pixels of one bar's column, from its foot upward, as the
  // demonstration's showelement draws them.
  void draw_bar(int panel, int32_t bar, uint32_t value) {
    const int32_t x = panel_x[panel % 3] + 2 * bar, foot = panel_y[panel / 3];
    for (int32_t k = 0; k <= 99; ++k)
      pixels[static_cast<size_t>(foot - k) * width + x] =
          static_cast<uint32_t>(k) <= value ? lightblue : black;
  }

  // What the nine sorts redraw in one 60th of a second at their start-up
  // pace: 15 bars, each given a new value.
  void redraw_bars() {
    for (int i = 0; i < 15; ++i) draw_bar(static_cast<int>(next() % 9), next() % 100, next() % 100);
  }

  // A new picture in every pixel.
  void change_every_pixel() {
    for (uint8_t& p : pixels) p = static_cast<uint8_t>(p ^ 0x5A);
  }

  vscreen::picture page() const { return {width, height, 8, width, pixels.data(), &cmap}; }
  rt::relay::device_page device_page() {
    return {device.data(), device_width, device_height, device_width * 4, xrgb8888};
  }
  uint32_t refresh() { return view.refresh(page(), device_page()); }
};

}  // namespace relay_scene
