// Making a virtual screen where others can put files and links: a new
// screen is made only where nothing is, never through a link, and a new
// screen without room, or past the file-size limit, names the cause and
// raises no signal.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "harness/other_user.h"
#include "harness/small_tmpfs.h"
#include "harness/temp_folder.h"
#include "platform/framebuffer.h"
#include "platform/vscreen_reader.h"

namespace {

using rt_test::temp_folder;

bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

off_t length_of(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The folder is shared (mode 1777) and, where the suite can make a second
// user, that user's, with the links its own: the case where even
// fs.protected_symlinks lets root follow them.
TEST(ScreenLinks, ANewScreenIsNeverMadeThroughALinkOrInAnotherName) {
  temp_folder shared, mine;
  const rt_test::other_user other;
  ASSERT_TRUE(other.share(shared.path("")));
  auto plant = [&](const std::string& target, const std::string& name) {
    ASSERT_EQ(symlink(target.c_str(), shared.path(name).c_str()), 0);
    if (other.there()) {
      ASSERT_EQ(lchown(shared.path(name).c_str(), other.uid(), other.gid()), 0);
    }
  };
  setenv("RT_VSCREEN_MODE", "320x200x8", 1);
  // A sound screen of this user's, which a link may lead to.
  const std::string sound = mine.path("sound.vscreen");
  const int made = rt::fb::open(sound.c_str());
  ASSERT_GE(made, 0);
  rt::fb::close(made);
  mine.write("empty", "");

  plant(mine.path("missing"), "dangling.vscreen");
  plant(mine.path("empty"), "to-empty.vscreen");
  plant(sound, "to-sound.vscreen");
  ASSERT_EQ(link(mine.path("empty").c_str(), mine.path("second-name.vscreen").c_str()), 0);
  const struct {
    std::string path;
    bool opens;
  } cases[] = {
      {shared.path("dangling.vscreen"), false},  {shared.path("to-empty.vscreen"), false},
      {mine.path("second-name.vscreen"), false}, {shared.path("to-sound.vscreen"), true},
      {shared.path("new.vscreen"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const int fd = rt::fb::open(c.path.c_str());
    EXPECT_EQ(fd >= 0, c.opens);
    if (fd >= 0) rt::fb::close(fd);
  }
  EXPECT_FALSE(exists(mine.path("missing"))) << "made at the link's target";
  EXPECT_EQ(length_of(mine.path("empty")), 0) << "made into a screen through a link or a name";
  EXPECT_TRUE(vscreen::reader(sound.c_str()).is_open());
  unsetenv("RT_VSCREEN_MODE");
}

TEST(ScreenLinks, ANewScreenWithoutRoomSaysSo) {
  rt_test::small_tmpfs fs(1 << 20);
  if (!fs.mounted()) GTEST_SKIP() << fs.why_not();
  // The default 1280 x 720 x 16 page does not fit in 1 MiB.
  unsetenv("RT_VSCREEN_MODE");
  const std::string path = fs.path("new.vscreen");
  errno = 0;
  EXPECT_LT(rt::fb::open(path.c_str()), 0);
  EXPECT_STREQ(std::strerror(errno), "No space left on device");
  EXPECT_EQ(length_of(path), 0) << "left empty, to be made where there is room";
}

// What a new screen does under a file-size limit below its length, with
// SIGXFSZ at its default: 0 when it is refused with EFBIG and left empty.
int new_screen_past_the_size_limit(const std::string& path) {
  signal(SIGXFSZ, SIG_DFL);
  const rlim_t at = vscreen::header_bytes + vscreen::pixel_capacity / 2;
  const rlimit limit{at, at};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
  const int fd = rt::fb::open(path.c_str());
  return fd < 0 && errno == EFBIG && length_of(path) == 0 ? 0 : 1;
}

TEST(ScreenLinks, ANewScreenPastTheFileSizeLimitIsRefusedWithoutASignal) {
  temp_folder folder;
  const std::string path = folder.path("limited.vscreen");
  EXPECT_EXIT(std::_Exit(new_screen_past_the_size_limit(path)), testing::ExitedWithCode(0), "");
}

}  // namespace
