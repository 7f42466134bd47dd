// The viewer when the world around it goes wrong: its screen file cut
// short by another program, a filesystem with no room, a viewer before it
// killed without a chance to clean up. It never faults, says why in one
// line, gives the terminal back and leaves no folder behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "harness/small_tmpfs.h"
#include "viewer_harness.h"

namespace {

using rt_test::temp_folder;
using tools_test::run_viewer;
using tools_test::session_folder_of;

bool exists(const std::string& path) { return std::filesystem::exists(path); }

// What the user's terminal shows after the viewer left the alternate screen.
std::string after_the_picture(const std::string& out) {
  const size_t normal = out.rfind("\x1b[?1049l");
  return normal == std::string::npos ? "" : out.substr(normal);
}

TEST(ViewerDamage, ScreenCutShortEndsTheProgramAndGivesTheTerminalBack) {
  for (const off_t length : {off_t{4096}, off_t{0}}) {
    SCOPED_TRACE(length);
    temp_folder folder;
    const std::string screen = folder.path("cut.vscreen");
    auto v = run_viewer({"--output", "terminal", "--screen", screen, "--mode", "640x480x16"},
                        "tools_scene");
    ASSERT_TRUE(v->wait_for("ready"));
    const std::string session = session_folder_of(v->pid());
    ASSERT_FALSE(session.empty());
    ASSERT_EQ(truncate(screen.c_str(), length), 0);
    const rt_test::ending end = v->wait_exit();
    EXPECT_TRUE(end.exited) << "signal " << end.signal;
    EXPECT_EQ(end.status, 2);
    const std::string said = after_the_picture(v->output());
    EXPECT_NE(said.find("vscreen: " + screen + " was cut short by another program"),
              std::string::npos)
        << said;
    EXPECT_NE(v->output().find("\x1b[?25h"), std::string::npos) << "the cursor is shown again";
    EXPECT_TRUE(rt_test::same_terminal(v->terminal(), v->initial_terminal()));
    EXPECT_FALSE(exists(session));
  }
}

// A screen on a filesystem with room for its start-up page only: the
// program's 8-bit mode is refused there and relayed from memory, and the
// viewer shows it to the end.
TEST(ViewerDamage, FullFilesystemNeitherProgramNorViewerFaults) {
  rt_test::small_tmpfs fs(1 << 20);
  if (!fs.mounted()) GTEST_SKIP() << fs.why_not();
  const std::string screen = fs.path("full.vscreen");
  auto v = run_viewer({"--output", "terminal", "--screen", screen, "--mode", "640x480x16"},
                      "tools_scene");
  ASSERT_TRUE(v->wait_for("ready"));
  // Yellow FCFC54 through the 16-bit device.
  ASSERT_TRUE(v->wait_for("48;2;255;255;82m")) << "the relayed picture is shown";
  v->send("\x1b");
  const rt_test::ending end = v->wait_exit();
  EXPECT_TRUE(end.exited) << "signal " << end.signal;
  EXPECT_EQ(end.status, 5);
  EXPECT_TRUE(rt_test::same_terminal(v->terminal(), v->initial_terminal()));
}

// Folders of viewers that died (SIGKILL leaves them) go at the next start;
// those of living viewers, and unmarked ones (being made, or of a viewer
// that never locks), stay.
TEST(ViewerDamage, FoldersOfDeadViewersGoAtTheNextStart) {
  auto living = run_viewer({"--output", "none", "--mode", "320x200x8"}, "tools_scene");
  auto killed = run_viewer({"--output", "none", "--mode", "320x200x8"}, "tools_scene");
  ASSERT_TRUE(living->wait_for("ready"));
  ASSERT_TRUE(killed->wait_for("ready"));
  const std::string alive = session_folder_of(living->pid());
  const std::string dead = session_folder_of(killed->pid());
  ASSERT_FALSE(alive.empty());
  ASSERT_FALSE(dead.empty());
  kill(killed->pid(), SIGKILL);
  killed->wait_exit();
  char unmarked[] = "/tmp/vscreen-XXXXXX";
  ASSERT_NE(mkdtemp(unmarked), nullptr);

  rt_test::pty_app next(VSCREEN_PATH, {"run", "--output", "none", "--", "true"});
  EXPECT_EQ(next.wait_exit().status, 0);
  EXPECT_FALSE(exists(dead));
  EXPECT_TRUE(exists(alive + "/screen.vscreen"));
  EXPECT_TRUE(exists(unmarked));
  rmdir(unmarked);
  living->send("\x1b");
  EXPECT_EQ(living->wait_exit().status, 5);
  EXPECT_FALSE(exists(alive));
}

}  // namespace
