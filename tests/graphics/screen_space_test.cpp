// Virtual screens where the filesystem has no room to spare, or the file
// is cut short under a reader: every mode's blocks are reserved before the
// mode is taken, a mode without room is refused as a driver refuses one,
// and nothing faults, neither the program nor a reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "harness/small_tmpfs.h"
#include "platform/framebuffer.h"
#include "screen_fixture.h"

namespace {

using rt_test::ScreenTest;
using rt_test::small_tmpfs;

uint64_t length_of(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

bool says_refused(const std::string& said) {
  return said.find("Error setting variable information.") != std::string::npos &&
         said.find("Failed to mmap.") != std::string::npos;
}

// A 1 MiB filesystem: the default 1280 x 720 x 16 screen (1.8 MB) cannot
// be made, a 320 x 200 x 16 one can, and mode 0x103 (two 800 x 600 pages
// and the kept copy) does not fit beside it.
TEST_F(ScreenTest, ModesWithoutRoomAreRefusedAndNothingFaults) {
  small_tmpfs fs(1 << 20);
  if (!fs.mounted()) GTEST_SKIP() << fs.why_not();
  path_ = fs.path("full.vscreen");
  setenv("FRAMEBUFFER", path_.c_str(), 1);
  setenv("RT_FB_FALLBACK", "0", 1);

  start();
  EXPECT_EQ(dseg.framebuf, nullptr) << "no room for the start-up page";
  EXPECT_EQ(length_of(path_), 0u) << "left empty, to be made where there is room";
  if (dseg.fbfd >= 0) rt::fb::close(dseg.fbfd);

  start("320x200x16");
  ASSERT_NE(dseg.framebuf, nullptr);
  intr41(319, 199, 0x1234);
  intr84(320, 200, 16);  // the same size with two pages still fits
  ASSERT_NE(dseg.framebuf, nullptr);
  intr41(319, 399, 0x4321);
  EXPECT_EQ(live_byte((399 * 320 + 319) * 2), 0x21);
  ASSERT_TRUE(fs.fill(4096));  // and then the filesystem fills up

  const std::string said = rt_test::stdout_of([] { intr45(0x103); });
  EXPECT_TRUE(says_refused(said)) << said;
  EXPECT_EQ(dseg.framebuf, nullptr) << "nothing drawn where nothing is mapped";
  const vscreen::header h = device();
  EXPECT_EQ(h.live.xres, 320u) << "the mode stays as it was";
  EXPECT_EQ(h.kept_valid, 0u);
  EXPECT_EQ(live_byte((399 * 320 + 319) * 2), 0x21) << "and so do its pixels";
  if (dseg.fbfd >= 0) rt::fb::close(dseg.fbfd);
  unsetenv("RT_FB_FALLBACK");
}

// A file whose pixels are holes, on a filesystem that has no block left to
// back them: readers see black, and never fault.
TEST_F(ScreenTest, ReadersSeeHolesOnAFullFilesystemAsBlack) {
  small_tmpfs fs(1 << 20);
  if (!fs.mounted()) GTEST_SKIP() << fs.why_not();
  const std::string sparse = fs.path("sparse.vscreen");
  {
    setenv("RT_VSCREEN_MODE", "320x200x8", 1);
    const int fd = rt::fb::open(sparse.c_str());
    ASSERT_GE(fd, 0);
    rt::fb::close(fd);
  }
  // The header claims 1280 x 720 x 16 with a kept copy; nothing backs them.
  vscreen::header h = vscreen::reader(sparse.c_str()).head();
  h.live = {1280, 720, 1280, 720, 0, 0, 16, 2560};
  h.kept_valid = 1;
  h.kept = {1280, 720, 1280, 720, 0, 0, 16, 2560};
  const int fd = open(sparse.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, &h, sizeof h, 0), static_cast<ssize_t>(sizeof h));
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(vscreen::file_bytes(h))), 0);
  close(fd);
  ASSERT_TRUE(fs.fill());

  vscreen::reader reader(sparse.c_str());
  ASSERT_TRUE(reader.is_open());
  for (const vscreen::picture& page : {reader.visible(), reader.kept()}) {
    ASSERT_EQ(page.width, 1280u);
    uint64_t lit = 0;
    for (uint32_t y = 0; y < page.height; ++y)
      for (uint32_t x = 0; x < page.width; ++x) lit += vscreen::rgb_at(page, x, y) != 0;
    EXPECT_EQ(lit, 0u);
  }
#ifdef VSCREEN_PNG
  for (const char* kept : {"", "--kept "}) {
    const std::string png = path_ + ".png";
    const std::string command = std::string(VSCREEN_PNG) + " " + kept + sparse + " " + png;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::remove(png.c_str());
  }
#endif
}

// Another program cuts the file short under an open reader (no room
// needed): the reader gives empty pictures and says the file was cut.
TEST_F(ScreenTest, AReaderOfAScreenCutShortGetsNothingAndNeverFaults) {
  for (const uint64_t length : {uint64_t{vscreen::header_bytes}, uint64_t{0}}) {
    SCOPED_TRACE(length);
    std::remove(path_.c_str());
    start("640x480x16");
    rt_test::stdout_of([] {
      intr45(0x101);
      intr45(3);  // and a kept copy
    });
    vscreen::reader reader(path_.c_str());
    ASSERT_TRUE(reader.is_open());
    ASSERT_NE(reader.kept().width, 0u);
    EXPECT_FALSE(reader.cut_short());
    ASSERT_EQ(truncate(path_.c_str(), static_cast<off_t>(length)), 0);
    EXPECT_EQ(reader.visible().width, 0u);
    EXPECT_EQ(reader.kept().width, 0u);
    EXPECT_TRUE(reader.cut_short());
    if (dseg.fbfd >= 0) rt::fb::close(dseg.fbfd);
  }
}

// Sets mode 0x103 under a file-size limit at the file's length: 0 when it
// is refused with the messages and leaves the screen as it was. SIGXFSZ
// stays at its default: the file is never grown past the limit at all.
int mode_set_at_the_size_limit(const std::string& path) {
  signal(SIGXFSZ, SIG_DFL);
  const rlim_t at = length_of(path);
  const rlimit limit{at, at};
  setrlimit(RLIMIT_FSIZE, &limit);
  setenv("RT_FB_FALLBACK", "0", 1);
  const std::string said = rt_test::stdout_of([] { intr45(0x103); });
  const vscreen::reader after(path.c_str());
  return says_refused(said) && after.head().live.xres == 320 && length_of(path) == at ? 0 : 1;
}

// Under a file-size limit (no mount needed) a mode whose kept copy would
// grow the file past the limit is refused the same way.
TEST_F(ScreenTest, ModesPastTheFileSizeLimitAreRefused) {
  start("320x200x16");
  ASSERT_NE(dseg.framebuf, nullptr);
  EXPECT_EXIT(std::_Exit(mode_set_at_the_size_limit(path_)), testing::ExitedWithCode(0), "");
}

}  // namespace
