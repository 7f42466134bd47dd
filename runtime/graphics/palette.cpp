// The palette of the 8-bit modes: the VGA's default 256 colours (6-bit
// intensities times 4), the device colour map requests and palette reads.
#include "graphics/palette.h"

#include <linux/fb.h>

#include <array>

#include "graphics/graphics.h"
#include "platform/framebuffer.h"
#include "runtime.h"

namespace rt {
namespace {

struct rgb {
  uint8_t r, g, b;
};

constexpr rgb standard_colours[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xA8}, {0x00, 0xA8, 0x00}, {0x00, 0xA8, 0xA8},
    {0xA8, 0x00, 0x00}, {0xA8, 0x00, 0xA8}, {0xA8, 0x54, 0x00}, {0xA8, 0xA8, 0xA8},
    {0x54, 0x54, 0x54}, {0x54, 0x54, 0xFC}, {0x54, 0xFC, 0x54}, {0x54, 0xFC, 0xFC},
    {0xFC, 0x54, 0x54}, {0xFC, 0x54, 0xFC}, {0xFC, 0xFC, 0x54}, {0xFC, 0xFC, 0xFC}};

constexpr uint8_t greys[16] = {0x00, 0x14, 0x20, 0x2C, 0x38, 0x44, 0x50, 0x60,
                               0x70, 0x80, 0x90, 0xA0, 0xB4, 0xC8, 0xE0, 0xFC};

// The five levels a < b < c < d < e of each run of 24 hues.
constexpr uint8_t run_levels[9][5] = {
    {0x00, 0x40, 0x7C, 0xBC, 0xFC}, {0x7C, 0x9C, 0xBC, 0xDC, 0xFC}, {0xB4, 0xC4, 0xD8, 0xE8, 0xFC},
    {0x00, 0x1C, 0x38, 0x54, 0x70}, {0x38, 0x44, 0x54, 0x60, 0x70}, {0x50, 0x58, 0x60, 0x68, 0x70},
    {0x00, 0x10, 0x20, 0x30, 0x40}, {0x20, 0x28, 0x30, 0x38, 0x40}, {0x2C, 0x30, 0x34, 0x3C, 0x40}};

// Around the colour circle: which level (0 = a ... 4 = e) each channel takes.
constexpr uint8_t hue_circle[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};

// Fills 16 standard colours, 16 greys, then 9 runs of 24 hues, 248 entries in all. Run 1, hue 4
// lands at 32 + 24 + 4 = 60 and takes levels e, a, e of its run: 0xFC, 0x7C, 0xFC.
constexpr std::array<rgb, 256> default_colours() {
  std::array<rgb, 256> c{};
  for (int i = 0; i < 16; ++i) c[i] = standard_colours[i];
  for (int i = 0; i < 16; ++i) c[16 + i] = {greys[i], greys[i], greys[i]};
  for (int run = 0; run < 9; ++run) {
    for (int hue = 0; hue < 24; ++hue) {
      const uint8_t* level = run_levels[run];
      const uint8_t* at = hue_circle[hue];
      c[32 + 24 * run + hue] = {level[at[0]], level[at[1]], level[at[2]]};
    }
  }
  return c;  // 248 to 255 stay black
}

// The member pointer picks the channel, so one template builds all three tables at compile time.
// The 8-bit value moves to the high byte: 0xA8 becomes 0xA800.
template <uint8_t rgb::*channel>
constexpr std::array<uint16_t, 256> intensities() {
  constexpr auto colours = default_colours();
  std::array<uint16_t, 256> v{};
  for (int i = 0; i < 256; ++i) v[i] = static_cast<uint16_t>(colours[i].*channel << 8);
  return v;
}

}  // namespace

std::array<uint16_t, 256> palred = intensities<&rgb::r>();
std::array<uint16_t, 256> palgrn = intensities<&rgb::g>();
std::array<uint16_t, 256> palblu = intensities<&rgb::b>();
// Points into the three arrays rather than copying them, so a changed entry goes out with the next
// request. The null last field means no transparency table.
rt_cmap palstruc = {0, 256, palred.data(), palgrn.data(), palblu.data(), nullptr};

namespace {

// Byte lane 0 is blue, 1 green, 2 red.
void set_lane(uint32_t& entry, int lane, uint32_t intensity) {
  const int shift = 8 * lane;
  // Clears the lane before filling it and masks the value, so nothing spills into a neighbour:
  // 0x1FF put in lane 1 of 0x112233 gives 0x11FF33.
  entry = (entry & ~(0xFFu << shift)) | (intensity & 0xFFu) << shift;
}

}  // namespace

// Replaces one lane in all 256 entries and leaves the others, so a full load takes three calls.
// The shift takes the 8-bit colour back out of the high byte.
void setpal(const uint16_t* channel, int lane) {
  for (int i = 0; i < 256; ++i) set_lane(palette[i], lane, channel[i] >> 8);
}

void load_default_palette(int fd) {
  // The copy in palette is filled whatever the device answers, so intr80 reads the default colours
  // either way.
  fb::ioctl(fd, FBIOPUTCMAP, &palstruc);
  setpal(palblu.data(), 0);
  setpal(palgrn.data(), 1);
  setpal(palred.data(), 2);
}

}  // namespace rt

extern "C" {

// Indices outside 0 to 255 wrap, as they do when an entry is set.
int32_t intr80(int32_t index) {
  // Gives red, green, blue from the high byte down; the mask drops the top byte, which set_lane
  // never writes for lanes 0 to 2.
  return static_cast<int32_t>(rt::palette[index & 255] & 0x00FFFFFFu);
}

void intr90(int32_t index, int32_t red, int32_t green, int32_t blue) {
  index &= 255;
  rt::set_lane(rt::palette[index], 0, static_cast<uint32_t>(blue));
  rt::set_lane(rt::palette[index], 1, static_cast<uint32_t>(green));
  rt::set_lane(rt::palette[index], 2, static_cast<uint32_t>(red));
  // The device wants 16-bit intensities, so the low 8 bits move up, matching what set_lane kept.
  dseg.redval = static_cast<uint16_t>((red & 0xFF) << 8);
  dseg.grnval = static_cast<uint16_t>((green & 0xFF) << 8);
  dseg.bluval = static_cast<uint16_t>((blue & 0xFF) << 8);
  // A map of one entry: just start and len change here, so the channel pointers must already be
  // set.
  dseg.regstruc.start = static_cast<uint32_t>(index);
  dseg.regstruc.len = 1;
  rt::fb::ioctl(dseg.palfbfd, FBIOPUTCMAP, &dseg.regstruc);
}

}  // extern "C"
