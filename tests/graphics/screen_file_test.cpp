// Virtual screen files that are damaged, cut short or claim more than the
// format allows: the run-time never maps or writes them, and every reader
// (the format's reader, the PNG tool) refuses them too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>

#include "platform/framebuffer.h"
#include "platform/vscreen_reader.h"
#include "screen_fixture.h"

namespace {

using rt_test::ScreenTest;

// A sound header of a screen in 1280 x 720 x 16 with one page.
vscreen::header sound_header() {
  vscreen::header h{};
  std::memcpy(h.magic, vscreen::magic, sizeof h.magic);
  h.version = vscreen::version;
  h.header_bytes = vscreen::header_bytes;
  h.pixel_capacity = vscreen::pixel_capacity;
  // Visible size, virtual size, two pan offsets, depth and row length, with no room to spare: 1280
  // pixels of 2 bytes make exactly 2560, and the virtual size equals the visible one. Any pan
  // offset, or a row only 2 bytes shorter, therefore breaks the geometry.
  h.live = {1280, 720, 1280, 720, 0, 0, 16, 2560};
  return h;
}

// Widened first, so the sum is done in 64 bits. A sound file holds the whole pixel capacity, not
// just the 1,843,200 bytes its mode needs, which is why one byte less counts as cut short.
constexpr uint64_t full_length = uint64_t{vscreen::header_bytes} + vscreen::pixel_capacity;

// The header goes in first and ftruncate then sets the length, so the pixels read as zeros without
// being written. An ASSERT here leaves only this helper; the calling test goes on.
void write_screen(const std::string& path, const vscreen::header& h, uint64_t length) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, &h, sizeof h, 0), static_cast<ssize_t>(sizeof h));
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(length)), 0);
  close(fd);
}

struct file_state {
  uint64_t length;
  vscreen::header head;
};

// Opens read-only, so looking cannot change what is compared. A file that cannot be opened,
// measured or read gives length 0; a short read leaves the rest of the header zero.
file_state state_of(const std::string& path) {
  file_state s{};
  struct stat st {};
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0 && fstat(fd, &st) == 0) s.length = static_cast<uint64_t>(st.st_size);
  if (fd >= 0 && pread(fd, &s.head, sizeof s.head, 0) < 0) s.length = 0;
  if (fd >= 0) close(fd);
  return s;
}

TEST_F(ScreenTest, DamagedScreenFilesAreRefusedByEveryoneAndLeftAlone) {
  using vscreen::header;
  // Each damage changes a fresh sound header, and sound is the answer expected from every reader.
  // The wrapping rows would pass in 32-bit arithmetic: 0x40000000 * 4 and 0x10000 * 0x10000 both
  // become 0, and an x offset of -1280 plus the width 1280 does too.
  const struct {
    const char* what;
    std::function<void(header&)> damage;
    uint64_t length;
    bool sound;
  } cases[] = {
      {"sound", [](header&) {}, full_length, true},
      {"sound, larger than needed", [](header&) {}, full_length + 4096, true},
      {"a kept copy the file holds",
       [](header& h) {
         // The kept pixels come on top of the full live capacity: 320 * 200 at one byte each is
         // the 64000 added to the length below.
         h.kept_valid = 1;
         h.kept = {320, 200, 320, 200, 0, 0, 8, 320};
       },
       full_length + 320 * 200, true},
      {"pixels missing", [](header&) {}, vscreen::header_bytes, false},
      {"pixels cut short", [](header&) {}, full_length - 1, false},
      {"capacity 0xFFFFFFFF with a 65535x32768x16 mode",
       [](header& h) {
         // The mode fits the claimed capacity: 131070 * 32768 is 4294901760, just under
         // 0xFFFFFFFF. In 32 bits, header plus capacity would wrap to header_bytes - 1, which even
         // this file without pixels would satisfy.
         h.pixel_capacity = 0xFFFFFFFFu;
         h.live = {65535, 32768, 65535, 32768, 0, 0, 16, 131070};
       },
       vscreen::header_bytes, false},
      {"capacity beyond 64 MiB in a file that holds it",
       [](header& h) { h.pixel_capacity = vscreen::pixel_capacity + 1; }, full_length + 1, false},
      {"row length 0", [](header& h) { h.live.line_length = 0; }, full_length, false},
      {"rows shorter than the virtual width", [](header& h) { h.live.line_length = 2558; },
       full_length, false},
      {"virtual width times 4 wraps 32 bits",
       [](header& h) { h.live = {1280, 720, 0x40000000, 720, 0, 0, 32, 4096}; }, full_length,
       false},
      {"rows times virtual height wraps 32 bits",
       [](header& h) { h.live = {1280, 720, 1280, 0x10000, 0, 0, 16, 0x10000}; }, full_length,
       false},
      {"depth 12", [](header& h) { h.live.bits_per_pixel = 12; }, full_length, false},
      {"width 0", [](header& h) { h.live.xres = 0; }, full_length, false},
      {"virtual height below the visible one", [](header& h) { h.live.yres_virtual = 719; },
       full_length, false},
      {"pan offset beyond the virtual height", [](header& h) { h.live.yoffset = 1; }, full_length,
       false},
      {"pixels somewhere else", [](header& h) { h.header_bytes = 8192; }, full_length, false},
      {"version 2", [](header& h) { h.version = 2; }, full_length, false},
      {"red low in both pages", [](header& h) { h.live_order = h.kept_order = vscreen::red_low; },
       full_length, true},
      {"an unknown channel order", [](header& h) { h.live_order = 2; }, full_length, false},
      {"an unknown channel order of the kept copy", [](header& h) { h.kept_order = 2; },
       full_length, false},
      {"kept copy claimed but missing",
       [](header& h) {
         h.kept_valid = 1;
         h.kept = {1280, 720, 1280, 720, 0, 0, 16, 2560};
       },
       full_length, false},
      {"kept mark 2", [](header& h) { h.kept_valid = 2; }, full_length, false},
      {"kept mark 2 with a kept copy the file holds",
       [](header& h) {
         // Same copy and length as the accepted case above, so the mark alone must cause the
         // refusal.
         h.kept_valid = 2;
         h.kept = {320, 200, 320, 200, 0, 0, 8, 320};
       },
       full_length + 320 * 200, false},
      {"rows that hold the visible width but not the virtual one",
       [](header& h) { h.live = {1280, 720, 2560, 720, 0, 0, 16, 2560}; }, full_length, false},
      {"x pan offset plus width wraps 32 bits",
       [](header& h) { h.live.xoffset = 0u - h.live.xres; }, full_length, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    header h = sound_header();
    c.damage(h);
    write_screen(path_, h, c.length);
    // Taken before the reader and the run-time touch the file, so a write by either shows in the
    // comparison below.
    const file_state before = state_of(path_);

    vscreen::reader reader(path_.c_str());
    EXPECT_EQ(reader.is_open(), c.sound);
    reader.close();
    rt::setfbp();
    EXPECT_EQ(dseg.framebuf != nullptr, c.sound);
    // Only for refused files: on a sound screen a mode set rightly changes the header.
    if (!c.sound) {
      // A mode set on a refused screen writes nothing anywhere.
      rt_test::stdout_of([] { intr45(0x101); });
      const file_state after = state_of(path_);
      EXPECT_EQ(after.length, before.length);
      EXPECT_EQ(std::memcmp(&after.head, &before.head, sizeof before.head), 0);
    }
#ifdef VSCREEN_PNG
    const std::string png = path_ + ".png";
    const std::string command = std::string(VSCREEN_PNG) + " " + path_ + " " + png + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()) == 0, c.sound);
    // TearDown removes only the screen itself, and its rmdir fails on a folder that still holds a
    // picture.
    std::remove(png.c_str());
#endif
    if (dseg.fbfd >= 0) rt::fb::close(dseg.fbfd);
    // The next case then gets a new file; truncating this one instead would pull the pages from
    // under any mapping still held.
    std::remove(path_.c_str());
  }
}

// A file cut short under a running program: the next mode set is refused
// instead of growing or writing it, and readers refuse it.
TEST_F(ScreenTest, ScreenCutShortUnderTheRunIsNoLongerWritten) {
  start();
  ASSERT_NE(dseg.framebuf, nullptr);
  // The header stays intact and only the pixels go. Touching a mapped page past the end of the
  // file raises SIGBUS, so the refusal has to come before anything is cleared or drawn.
  ASSERT_EQ(truncate(path_.c_str(), vscreen::header_bytes), 0);
  const std::string said = rt_test::stdout_of([] { intr45(0x101); });
  EXPECT_NE(said.find("Error setting variable information."), std::string::npos) << said;
  EXPECT_EQ(state_of(path_).length, vscreen::header_bytes);
  EXPECT_FALSE(vscreen::reader(path_.c_str()).is_open());
}

// A file cut to nothing under an open descriptor: its header is gone too,
// and every request is answered with an error instead of a fault.
TEST_F(ScreenTest, ScreenCutToNothingRefusesEveryRequest) {
  // Nothing exists at path_ yet, so this open makes the screen.
  const int fd = rt::fb::open(path_.c_str());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(truncate(path_.c_str(), 0), 0);
  fb_var_screeninfo var{};
  // A plain 640 x 480 x 8 request, so that a refusal comes from the lost header and not from the
  // arguments.
  var.xres = var.xres_virtual = 640;
  var.yres = var.yres_virtual = 480;
  var.bits_per_pixel = 8;
  fb_fix_screeninfo fix{};
  uint16_t zero[1] = {};
  fb_cmap cmap{0, 1, zero, zero, zero, nullptr};
  const struct {
    const char* what;
    unsigned long request;
    void* arg;
  } requests[] = {
      {"get variable", FBIOGET_VSCREENINFO, &var},
      {"put variable", FBIOPUT_VSCREENINFO, &var},
      {"get fixed", FBIOGET_FSCREENINFO, &fix},
      {"colour map", FBIOPUTCMAP, &cmap},
      {"pan", FBIOPAN_DISPLAY, &var},
      {"vertical blank", FBIO_WAITFORVSYNC, &var},
  };
  for (const auto& r : requests) {
    SCOPED_TRACE(r.what);
    // Cleared each time, or an EIO left by the previous request could pass for this one.
    errno = 0;
    EXPECT_EQ(rt::fb::ioctl(fd, r.request, r.arg), -1);
    EXPECT_EQ(errno, EIO);
  }
  EXPECT_EQ(rt::fb::map(fd, 4096, nullptr), MAP_FAILED);
  rt::fb::close(fd);
}

TEST(ScreenModeText, IsReadWhole) {
  // 8192 * 8192 * 1 and 4096 * 4096 * 4 both give 67108864 bytes, exactly the limit; one more
  // column is refused. 2^31 * 2^31 * 4 is 2^64, which wraps to 0 and would look small. Signs and
  // trailing characters are listed because library routines such as strtoul accept them.
  const struct {
    const char* text;
    bool accepted;
  } cases[] = {
      {"1280x720x16", true},
      {"1x1x8", true},
      {"8192x8192x8", true},  // exactly 64 MiB
      {"4096x4096x32", true},
      {"8193x8192x8", false},
      {"2147483648x2147483648x32", false},  // the size wraps in 64 bits
      {"4294967296x1x8", false},            // the width does not fit 32 bits
      {"65536x65536x32", false},
      {"0x720x16", false},
      {"1280x0x16", false},
      {"1280x720x12", false},
      {"1280x720x16x", false},
      {"1280x720x16 ", false},
      {"-1x720x16", false},
      {"+1280x720x16", false},
      {"1280x720", false},
      {"1280x720x", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    vscreen::geometry g{};
    EXPECT_EQ(vscreen::parse_mode(c.text, g), c.accepted);
    if (c.accepted) {
      // Checked only after acceptance: nothing is promised here about g when the text is refused.
      EXPECT_TRUE(vscreen::fits(g, vscreen::pixel_capacity));
    }
  }
  vscreen::geometry g{};
  // getenv returns null for an unset variable, so null must be refused like bad text.
  EXPECT_FALSE(vscreen::parse_mode(nullptr, g));
}

// A start-up mode too large for any screen makes a new screen in the
// default mode, which every reader accepts.
TEST_F(ScreenTest, OversizedStartUpModeFallsBackToTheDefault) {
  // No file exists yet, so the mode text matters: it is dropped, and the screen is still made.
  start("2147483648x2147483648x32");
  EXPECT_EQ(dseg.scrwidth, 1280);
  EXPECT_EQ(dseg.scrheight, 720);
  EXPECT_EQ(dseg.scrdepth, 16);
  EXPECT_TRUE(vscreen::reader(path_.c_str()).is_open());
}

}  // namespace
