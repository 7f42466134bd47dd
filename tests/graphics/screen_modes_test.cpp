// Mode sets on a virtual screen: the mode table, geometry requests, the
// device's view of them, the screen record and the failure messages.
#include <dirent.h>
#include <sys/wait.h>

#include "graphics/screen.h"
#include "screen_fixture.h"

namespace {

using rt_test::ScreenTest;
using rt_test::stdout_of;

// The mode set's own console output (clear, cursor) comes before its messages.
bool ends_with(const std::string& text, const std::string& tail) {
  // The length is compared first because the subtraction would wrap for a text shorter than the
  // tail.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The descriptors this process holds open.
int open_descriptors() {
  DIR* d = opendir("/proc/self/fd");
  if (!d) return -1;
  int n = 0;
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

// The depth code kept in the data area and the bits per pixel of the device are separate values:
// code 24 goes with 32 device bits, and code 0 with 8.
struct mode_case {
  int32_t mode;
  int32_t width, height, code;
  uint32_t device_bits;
  int32_t font;
  uint32_t attrib;
  bool palette_loaded;
};

TEST_F(ScreenTest, ModeTableSetsGeometryDeviceAndDefaults) {
  const mode_case cases[] = {
      {0x103, 800, 600, 8, 8, 16, 7, true},
      {0x112, 640, 480, 24, 32, 16, 0xFFAAAAAA, false},
      {0x200, 640, 480, 8, 8, 16, 7, true},  // no such row: the end row
      {0x13, 320, 200, 8, 8, 8, 7, true},
      {0x10, 640, 350, 0, 8, 14, 7, true},
      {0x117, 1024, 768, 16, 16, 16, 7, false},
      {0x225, 848, 480, 24, 32, 16, 0xFFAAAAAA, false},
      {3, 1920, 1080, 32, 32, 16, 0xFFAAAAAA, false},  // the start-up mode
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    std::remove(path_.c_str());
    std::memset(rt::palette, 0, sizeof rt::palette);
    start("1920x1080x32");
    std::string said = stdout_of([&] { intr45(c.mode); });
    EXPECT_EQ(said.find("Error"), std::string::npos) << said;
    EXPECT_EQ(said.find("Failed"), std::string::npos) << said;
    EXPECT_EQ(dseg.scrwidth, c.width);
    EXPECT_EQ(dseg.scrheight, c.height);
    EXPECT_EQ(dseg.scrdepth, c.code);
    EXPECT_EQ(dseg.scrheight2, 2 * c.height);
    EXPECT_EQ(dseg.bytesPerLine, c.width * static_cast<int32_t>(c.device_bits / 8));
    EXPECT_EQ(dseg.fontheight, c.font);
    EXPECT_EQ(dseg.fontheight6, c.font);
    EXPECT_EQ(dseg.attrib, c.attrib);
    EXPECT_EQ(dseg.penx, 0);
    EXPECT_EQ(dseg.peny, 0);
    EXPECT_EQ(dseg.fbfd, dseg.palfbfd);
    const int32_t pan[8] = {c.width, c.height, c.width, c.height, 0, 0, c.code, 0};
    EXPECT_EQ(0, std::memcmp(&dseg.xres, pan, sizeof pan));

    vscreen::header dev = device();
    EXPECT_EQ(dev.live.xres, static_cast<uint32_t>(c.width));
    EXPECT_EQ(dev.live.yres, static_cast<uint32_t>(c.height));
    EXPECT_EQ(dev.live.xres_virtual, static_cast<uint32_t>(c.width));
    EXPECT_EQ(dev.live.yres_virtual, static_cast<uint32_t>(2 * c.height));
    EXPECT_EQ(dev.live.bits_per_pixel, c.device_bits);
    EXPECT_EQ(dev.live.yoffset, 0u);
    EXPECT_EQ(intr80(40), c.palette_loaded ? 0xFC0000 : 0);
    EXPECT_EQ(dev.cmap.red[40], c.palette_loaded ? 0xFC00 : 0);

    // Both pages are mapped: the last pixel of page 1 reaches the device.
    intr41(c.width - 1, 2 * c.height - 1, static_cast<int32_t>(0xFF0101FFu));
    EXPECT_NE(intr44(c.width - 1, 2 * c.height - 1), 0);
    EXPECT_NE(live_byte(static_cast<uint64_t>(2 * c.height - 1) * dseg.bytesPerLine +
                        (c.width - 1) * (c.device_bits / 8)),
              0);
  }
}

// The cases sit on both sides of each step: 15 still gives code 8 and 16 gives 16, 31 gives 24 and
// 32 gives 32. Depths below 8, and 64, give code 0, which the device shows with 8 bits.
TEST_F(ScreenTest, GeometryRequestTakesTheDepthCode) {
  const struct {
    int32_t depth, code;
    uint32_t device_bits;
  } cases[] = {{0, 0, 8},    {7, 0, 8},    {15, 8, 8},   {16, 16, 16}, {23, 16, 16},
               {24, 24, 32}, {31, 24, 32}, {32, 32, 32}, {63, 32, 32}, {64, 0, 8}};
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    std::memset(rt::palette, 0, sizeof rt::palette);
    intr84(320, 240, c.depth);
    EXPECT_EQ(dseg.scrdepth, c.code);
    EXPECT_EQ(dseg.pixbits, c.code);
    EXPECT_EQ(device().live.bits_per_pixel, c.device_bits);
    // Codes 0 and 8 both load the default palette, where entry 1 is 0x0000A8; deeper modes leave
    // the cleared palette alone.
    EXPECT_EQ(intr80(1), c.code <= 8 ? 0x0000A8 : 0);
  }
}

// Pins the limits: heights up to 200 use 8 rows, 201 to 352 use 14, and 353 upwards use 16.
TEST_F(ScreenTest, FontHeightFollowsScreenHeight) {
  const int32_t cases[][2] = {{200, 8}, {201, 14}, {352, 14}, {353, 16}, {100, 8}, {1080, 16}};
  start();
  for (const auto& c : cases) {
    intr84(320, c[0], 8);
    EXPECT_EQ(dseg.fontheight, c[1]) << c[0];
    EXPECT_EQ(dseg.fontheight6, c[1]) << c[0];
  }
}

// Start-up differs from a mode set in two ways checked here: scrheight2 equals one page height
// instead of two, and palfbfd is -1 instead of equal to fbfd.
TEST_F(ScreenTest, StartUpRecordsTheConsoleModeWithOnePage) {
  start("1024x768x32");
  EXPECT_EQ(dseg.scrwidth, 1024);
  EXPECT_EQ(dseg.scrwidth0, 1024);
  EXPECT_EQ(dseg.scrheight0, 768);
  EXPECT_EQ(dseg.scrheight2, 768);
  EXPECT_EQ(dseg.scrdepth0, 32);
  EXPECT_EQ(dseg.bytesPerLine, 4096);
  EXPECT_EQ(dseg.palfbfd, -1);
  ASSERT_NE(dseg.framebuf, nullptr);
  intr41(1023, 767, 0xFF00FF00);
  // Green was written as 0xFF and comes back as 0xFE, so reading a pixel does not return the exact
  // value drawn.
  EXPECT_EQ(static_cast<uint32_t>(intr44(1023, 767)), 0xFF00FE00u);
}

// Many start-ups in one process (a test run, a program that calls rt_main
// again) hold one descriptor of the device between them, not one each: a
// process has room for 16 virtual screens.
TEST_F(ScreenTest, StartUpsInOneProcessHoldOneDescriptorOfTheDevice) {
  start();
  const int held = open_descriptors();
  for (int i = 0; i < 40; ++i) {
    start();
    ASSERT_GE(dseg.fbfd, 0) << "start-up " << i;
  }
  EXPECT_EQ(open_descriptors(), held);
  intr84(640, 480, 16);
  EXPECT_EQ(device().live.xres, 640u);
}

// Callers index the record as 32-bit words, so moving or inserting a field breaks them. The
// start-up mode differs from the current one to tell the two sets of geometry apart.
TEST_F(ScreenTest, ScreenRecordIsReadByPosition) {
  start("1024x768x16");
  intr45(0x103);
  intr43(12, 34);
  const int32_t* r = intr97();
  // Addresses are pointer-sized and aligned, so on 64-bit hosts the words
  // after framebuf move by two.
  const int after = sizeof(void*) == 4 ? 4 : 6;
  const int32_t expected[] = {800, 600, 8};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i], expected[i]) << i;
  uint8_t* fb;
  // On a 64-bit host word 3 is padding and the pointer fills words 4 and 5. It is copied out
  // bytewise because the record is seen here as 32-bit integers.
  std::memcpy(&fb, r + (sizeof(void*) == 4 ? 3 : 4), sizeof fb);
  EXPECT_EQ(fb, dseg.framebuf);
  // Pen position, start-up width, height and depth, then the height of both pages (2 * 600) and
  // the row length.
  const int32_t rest[] = {12, 34, 1024, 768, 16, 1200, 800};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(r[after + i], rest[i]) << i;
}

// One page of 8000 * 8000 * 4 = 256,000,000 bytes exceeds the capacity. The data area still takes
// the requested geometry, so coordinates pass as on screen and the drawing calls must themselves
// cope with a null framebuf.
TEST_F(ScreenTest, RefusedModeIsReportedAndDrawsNowhere) {
  start();
  std::string said = stdout_of([] { intr84(8000, 8000, 32); });
  EXPECT_TRUE(ends_with(said, "Error setting variable information.\nFailed to mmap.\n")) << said;
  EXPECT_EQ(dseg.scrwidth, 8000);
  EXPECT_EQ(dseg.scrheight2, 16000);
  EXPECT_EQ(dseg.framebuf, nullptr);
  const uint8_t image[16] = {1, 2, 3};
  intr41(10, 10, -1);
  intr43(0, 5);
  intr42(7000, 5, -1);
  intr42(20, 900, 0x7F000000);
  intr81(0, 0, 2, 2, image, 0);
  intr40();
  EXPECT_EQ(intr44(10, 10), 0);
  EXPECT_EQ(device().live.xres, 1280u);  // the device kept its mode
}

// Without a device the initial 1280x720x16 remains in force. A mode set then prints one message
// more than a refused mode does, since the fixed information cannot be read either.
TEST_F(ScreenTest, NoFramebufferKeepsInitialGeometryAndReportsModeSets) {
  setenv("FRAMEBUFFER", "/nonexistent/fb0", 1);
  rt::setfbp();
  EXPECT_EQ(dseg.scrwidth0, 1280);
  EXPECT_EQ(dseg.scrheight0, 720);
  EXPECT_EQ(dseg.scrdepth0, 16);
  EXPECT_EQ(dseg.framebuf, nullptr);
  intr41(5, 5, 3);
  EXPECT_EQ(intr44(5, 5), 0);
  std::string said = stdout_of([] { intr45(0x103); });
  EXPECT_TRUE(ends_with(said,
                        "Error setting variable information.\nError reading fixed information.\n"
                        "Failed to mmap.\n"))
      << said;
  intr42(799, 599, 4);
  EXPECT_EQ(intr98(), -1);
  EXPECT_EQ(intr99(1), -1);
}

// The probe must recognise that the 12 bytes are no screen and neither map the file nor replace it
// with a new one.
TEST_F(ScreenTest, FileThatIsNoScreenIsLeftAlone) {
  FILE* f = std::fopen(path_.c_str(), "w");
  std::fputs("not a screen", f);
  std::fclose(f);
  rt::setfbp();
  EXPECT_EQ(dseg.framebuf, nullptr);
  f = std::fopen(path_.c_str(), "r");
  char text[32] = {};
  std::fgets(text, sizeof text, f);
  std::fclose(f);
  EXPECT_STREQ(text, "not a screen");
}

// A packed 24-bit console is drawn with 4-byte pixels: what lies beyond
// the device's memory lands in private memory, never outside the mapping.
TEST_F(ScreenTest, DrawingPastTheDeviceMemoryStaysMapped) {
  start("640x480x24");
  EXPECT_EQ(dseg.scrdepth, 24);
  intr41(0, 0, 0x123456);
  intr41(639, 479, 0x654321);
  EXPECT_EQ(intr44(639, 479), 0x654321);
  intr43(0, 479);
  intr42(639, 479, 0x00AABBCC);
  EXPECT_EQ(intr44(320, 479), 0xAABBCC);
  EXPECT_EQ(live_byte(0) | live_byte(1) << 8 | live_byte(2) << 16, 0x123456);
}

// A device that offers less than both pages is mapped as far as it goes;
// private memory takes the rest of the drawable area.
TEST_F(ScreenTest, DeviceWithLessMemoryIsMappedAsFarAsItGoes) {
  start();
  intr45(0x103);
  const uint64_t both_pages = 800 * 1200;
  EXPECT_FALSE(rt::map_screen(dseg.fbfd, 2 * both_pages));
  EXPECT_EQ(dseg.framebuf, nullptr);
  ASSERT_TRUE(rt::map_screen(dseg.fbfd, 2 * both_pages, 800 * 600));
  ASSERT_NE(dseg.framebuf, nullptr);
  intr41(10, 10, 5);
  intr41(799, 1199, 6);
  intr43(0, 900);
  intr42(799, 900, 7);
  EXPECT_EQ(intr44(799, 1199), 6);
  EXPECT_EQ(intr44(400, 900), 7);
  EXPECT_EQ(live_byte(10 * 800 + 10), 5);
  EXPECT_EQ(live_byte(900 * 800 + 400), 0);  // beyond what was mapped
}

TEST_F(ScreenTest, ForkedChildrenDrawIntoTheSameScreen) {
  start();
  intr45(0x103);
  pid_t child = fork();
  if (child == 0) {
    // The child draws through the mapping it inherited. It leaves with _exit so that it does not
    // run the fixture's clean-up, which would delete the parent's screen file.
    intr41(100, 200, 42);
    _exit(0);
  }
  int status = 0;
  // Waiting for the child puts its write before the checks below.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(intr44(100, 200), 42);
  vscreen::reader other(path_.c_str());
  EXPECT_EQ(other.visible().rows[200 * 800 + 100], 42);
}

}  // namespace
