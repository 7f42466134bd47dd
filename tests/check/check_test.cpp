// pirt-check's report on screens and input folders made for the test:
// what the run-time's own decisions give for each, what to do about each
// problem, and the screen left as it was.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <sstream>

#include "harness/pty_app.h"
#include "harness/temp_folder.h"
#include "platform/vscreen_layout.h"

namespace {

using rt_test::pty_app;

struct checked {
  std::string report;  // without the terminal's carriage returns
  int status = -1;
};

// as_nobody runs the check as the user nobody.
checked run_check(const std::vector<std::string>& env, bool as_nobody = false) {
  pty_app app = as_nobody ? pty_app(rt_test::as_nobody, PIRT_CHECK_PATH, {}, env)
                          : pty_app(PIRT_CHECK_PATH, {}, env);
  const rt_test::ending end = app.wait_exit();
  checked c;
  for (char ch : app.output())
    if (ch != '\r') c.report += ch;
  c.status = end.exited ? end.status : -1;
  return c;
}

std::string bytes_of(const std::string& path) {
  std::ostringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

// A virtual screen's file without the mark of the last vertical-blank
// wait, which a wait moves on as a device's blank count runs on by itself.
std::string screen_state(const std::string& path) {
  std::string bytes = bytes_of(path);
  const size_t at = offsetof(rt::vscreen::header, vblank);
  if (bytes.size() >= at + 4) bytes.replace(at, 4, 4, '\0');
  return bytes;
}

// A virtual screen as the first program would make it, in mode, of the
// kind that settings give.
void make_screen(const std::string& path, const std::string& mode,
                 std::vector<std::string> settings = {}) {
  settings.push_back("FRAMEBUFFER=" + path);
  settings.push_back("RT_VSCREEN_MODE=" + mode);
  pty_app app(rt_test::app_path("core_app"), {"return", "0"}, settings);
  ASSERT_TRUE(app.wait_exit().exited);
}

bool has_line(const std::string& report, const std::string& line) {
  return ("\n" + report).find("\n" + line + "\n") != std::string::npos;
}

}  // namespace

TEST(Check, ReportsWhereEachDepthGoesAndChangesNothing) {
  const struct {
    const char* name;
    std::string mode;
    std::vector<std::string> settings;
    std::vector<std::string> lines;  // whole lines, "" for the screen's own line
    int status;
  } cases[] = {
      {"legacy device",
       "1280x720x16",
       {},
       {": 1280 x 720, 16 bits, RGB565, 2560 bytes a row",
        "8-bit modes: 800 x 600 on the device itself",
        "16-bit modes: 800 x 600 on the device itself",
        "32-bit modes: 800 x 600 on the device itself",
        "vertical blank: the device waits for it: intr98 gives 0"},
       0},
      {"one fixed mode, as a KMS driver",
       "1280x800x32",
       {"RT_VSCREEN_FIXED=1", "RT_VSCREEN_VSYNC=0"},
       {": 1280 x 800, 32 bits, XRGB8888, 5120 bytes a row",
        "8-bit modes: 800 x 600 through the relay: the device keeps its own mode, and the "
        "run-time shows its in-memory screen there, converted and centred",
        "vertical blank: the device has no wait: intr98 gives -1 at once in its own modes"},
       0},
      {"blue in the high byte",
       "1280x720x32",
       {"RT_VSCREEN_ORDER=bgr"},
       {": 1280 x 720, 32 bits, XBGR8888, 5120 bytes a row",
        "8-bit modes: 800 x 600 on the device itself",
        "32-bit modes: 800 x 600 through the relay: the device keeps its own mode, and the "
        "run-time shows its in-memory screen there, converted and centred"},
       0},
      {"relay turned off",
       "1280x800x32",
       {"RT_VSCREEN_FIXED=1", "RT_FB_FALLBACK=0"},
       {"8-bit modes: 800 x 600 refused: \"Error setting variable information.\", and nothing "
        "is drawn",
        "  what to do: RT_FB_FALLBACK=0 turns the relay off: unset it"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt_test::temp_folder folder;
    const std::string screen = folder.path("s.vscreen");
    make_screen(screen, c.mode, c.settings);
    // A keyboard, so that only the screen can leave something to do.
    ASSERT_EQ(mkdir(folder.path("input").c_str(), 0700), 0);
    folder.write("input/event0", std::string(17, '\0'));
    std::vector<std::string> env = c.settings;
    env.push_back("FRAMEBUFFER=" + screen);
    env.push_back("RT_INPUT_DIR=" + folder.path("input"));
    env.push_back("RT_MOUSE=" + folder.path("input/mice"));
    const std::string before = screen_state(screen);
    const checked r = run_check(env);
    EXPECT_EQ(screen_state(screen), before);
    EXPECT_EQ(r.status, c.status) << r.report;
    for (std::string line : c.lines) {
      if (line[0] == ':') line = "framebuffer: " + screen + " (vscreen)" + line;
      EXPECT_TRUE(has_line(r.report, line)) << line << "\n" << r.report;
    }
    EXPECT_TRUE(has_line(
        r.report,
        "page size: " + std::to_string(sysconf(_SC_PAGESIZE)) + " bytes" +
            (sysconf(_SC_PAGESIZE) > 4096 ? ", as on the Pi 5: the run-time maps by it" : "")))
        << r.report;
  }
}

TEST(Check, NoScreenSaysWhatToDoAndMakesNone) {
  rt_test::temp_folder folder;
  const struct {
    std::string framebuffer, found, to_do;
  } cases[] = {
      {folder.path("fb0"), ": No such file or directory",
       "  what to do: no screen to draw on here: run the program in the viewer, vscreen run -- "
       "PROGRAM (a window or this terminal), or on a virtual screen, FRAMEBUFFER=FILE.vscreen "
       "PROGRAM"},
      // A virtual screen is not made by the check: opening one makes it.
      {folder.path("new.vscreen"),
       ": a virtual screen (FRAMEBUFFER), made by the first program that starts; it takes every "
       "mode",
       ""},
  };
  for (const auto& c : cases) {
    const checked r = run_check({"FRAMEBUFFER=" + c.framebuffer});
    EXPECT_TRUE(has_line(r.report, "framebuffer: " + c.framebuffer + c.found)) << r.report;
    if (!c.to_do.empty()) {
      EXPECT_TRUE(has_line(r.report, c.to_do)) << r.report;
    }
    EXPECT_NE(access(c.framebuffer.c_str(), F_OK), 0);
  }
}

TEST(Check, KeyboardsByCapabilityAndTheMouse) {
  rt_test::temp_folder folder;
  // A regular file stands in for a keyboard in the input folder; a pipe
  // is no device at all.
  ASSERT_EQ(mkdir(folder.path("input").c_str(), 0700), 0);
  folder.write("input/event2", std::string(17, '\0'));
  folder.write("input/mice", "");
  ASSERT_EQ(mkfifo(folder.path("input/event10").c_str(), 0600), 0);
  const checked r =
      run_check({"FRAMEBUFFER=" + folder.path("fb0"), "RT_INPUT_DIR=" + folder.path("input"),
                 "RT_MOUSE=" + folder.path("input/mice")});
  const std::string input = folder.path("input");
  for (const std::string& line : std::vector<std::string>{
           "input " + input + "/event2: a keyboard",
           "input " + input + "/event10: cannot open: No such device",
           "keyboards: 1 found in " + input,
           "mouse: " + input + "/mice: opens; intr86 and intr87 read it",
       }) {
    EXPECT_TRUE(has_line(r.report, line)) << line << "\n" << r.report;
  }
  // event2 comes before event10: the order of the numbers.
  EXPECT_LT(r.report.find("/event2:"), r.report.find("/event10:"));

  const checked none =
      run_check({"FRAMEBUFFER=" + folder.path("fb0"), "RT_INPUT_DIR=" + folder.path("nothing"),
                 "RT_MOUSE=" + folder.path("nothing/mice")});
  EXPECT_TRUE(has_line(none.report, "keyboards: 0 found in " + folder.path("nothing")))
      << none.report;
  EXPECT_TRUE(has_line(none.report,
                       "  what to do: plug in a keyboard: without one intr93 reports no key held"))
      << none.report;
  EXPECT_TRUE(has_line(none.report, "  note: without a mouse intr86 and intr87 report no movement"))
      << none.report;
}

// Devices of a group the user is not in: the check names the group and
// the command that joins it. Root, to whom every device opens, runs the
// check as nobody.
TEST(Check, DevicesThatRefuseTheUserNameTheirGroup) {
  const bool root = geteuid() == 0;
  if (root && access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to become nobody";
  const group* video = getgrnam("video");
  if (!video) GTEST_SKIP() << "no group video on this host";
  rt_test::temp_folder folder;
  ASSERT_EQ(chmod(folder.path("").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(folder.path("input").c_str(), 0755), 0);
  const std::string screen = folder.path("s.vscreen");
  make_screen(screen, "1280x720x16");
  folder.write("input/event0", std::string(17, '\0'));
  for (const std::string& path : {screen, folder.path("input/event0")}) {
    ASSERT_EQ(chown(path.c_str(), root ? 0 : geteuid(), video->gr_gid) == 0 || !root, true);
    ASSERT_EQ(chmod(path.c_str(), root ? 0660 : 0), 0);
  }
  const std::vector<std::string> env = {"FRAMEBUFFER=" + screen,
                                        "RT_INPUT_DIR=" + folder.path("input"),
                                        "RT_MOUSE=" + folder.path("input/mice")};
  const checked r = run_check(env, root);
  EXPECT_EQ(r.status, 1);
  const std::string group_of = root ? "video" : std::to_string(getegid());
  for (const std::string& line : std::vector<std::string>{
           "framebuffer: " + screen + ": Permission denied",
           "input " + folder.path("input/event0") + ": cannot open: Permission denied",
           "  what to do: join the group input (see groups) and log in again",
       }) {
    EXPECT_TRUE(has_line(r.report, line)) << line << "\n" << r.report;
  }
  if (root) {
    EXPECT_TRUE(has_line(r.report, "groups: the user lacks video (" + folder.path("input/event0") +
                                       ", " + screen + ")"))
        << r.report;
    EXPECT_TRUE(has_line(r.report, "  what to do: sudo usermod -aG video $USER, then log in again"))
        << r.report;
  }
}
