// A first program run where it cannot draw, as a newcomer meets it: the
// mode messages on standard output, and on standard error why the
// framebuffer could not be used and, once, what to do instead.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "harness/pty_app.h"
#include "harness/temp_folder.h"

namespace {

using rt_test::pty_app;

std::string contents(const std::string& path) {
  std::ostringstream s;
  s << std::ifstream(path).rdbuf();
  return s.str();
}

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct first_run {
  std::string standard_output, standard_error;
  rt_test::ending end;
};

// Runs the mode set of a first program with the framebuffer at device,
// then types the key its shutdown waits for; as_nobody runs it through
// setpriv as the user nobody.
first_run run_first(const rt_test::temp_folder& folder, const std::string& device,
                    bool as_nobody = false) {
  const std::string errors = folder.path("stderr");
  const std::string program = rt_test::app_path("core_app");
  const std::vector<std::string> args = {"first-run", errors};
  const std::vector<std::string> env = {"FRAMEBUFFER=" + device};
  pty_app app =
      as_nobody ? pty_app(rt_test::as_nobody, program, args, env) : pty_app(program, args, env);
  EXPECT_TRUE(app.wait_for("done;")) << app.output();
  app.send("x");
  first_run r;
  r.end = app.wait_exit();
  r.standard_output = app.output();
  r.standard_error = contents(errors);
  return r;
}

constexpr char mode_messages[] =
    "Error setting variable information.\r\nError reading fixed information.\r\n"
    "Failed to mmap.\r\n";

}  // namespace

TEST(FirstRun, NoFramebufferSaysToUseTheViewerOrAVirtualScreen) {
  rt_test::temp_folder folder;
  const std::string device = folder.path("no-such-fb0");
  const first_run r = run_first(folder, device);
  ASSERT_TRUE(r.end.exited);
  EXPECT_EQ(r.end.status, 0);
  // The mode set and the shutdown's return to the start-up mode each say
  // their three messages, as they always did.
  EXPECT_EQ(count(r.standard_output, mode_messages), 2u) << r.standard_output;
  EXPECT_EQ(r.standard_output.find("vscreen"), std::string::npos) << r.standard_output;
  const std::string unusable = "framebuffer " + device + ": No such file or directory\n";
  const std::string program = rt_test::app_path("core_app");
  const std::string advice =
      "no screen to draw on here: run the program in the viewer, vscreen run -- " + program +
      " (a window or this terminal), or on a virtual screen, "
      "FRAMEBUFFER=FILE.vscreen " +
      program + "\n";
  EXPECT_EQ(r.standard_error, unusable + advice + unusable);
}

TEST(FirstRun, RefusedFramebufferNamesTheGroupsToJoin) {
  // A device the user may not open: a file without permissions, which
  // root opens all the same; so root runs the program as nobody, who
  // may write the folder's standard-error file but not the device.
  const bool root = geteuid() == 0;
  if (root && access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to become nobody";
  rt_test::temp_folder folder;
  const std::string device = folder.path("fb0");
  folder.write("fb0", "");
  folder.write("stderr", "");
  ASSERT_EQ(chmod(device.c_str(), 0), 0);
  ASSERT_EQ(chmod(folder.path("stderr").c_str(), 0666), 0);
  ASSERT_EQ(chmod(folder.path("").c_str(), 0755), 0);
  const first_run r = run_first(folder, device, root);
  ASSERT_TRUE(r.end.exited);
  EXPECT_EQ(r.end.status, 0);
  EXPECT_EQ(count(r.standard_output, mode_messages), 2u) << r.standard_output;
  EXPECT_EQ(count(r.standard_error, ": Permission denied\n"), 2u) << r.standard_error;
  EXPECT_EQ(count(r.standard_error, "\n"), 3u) << r.standard_error;
  for (const char* part : {"the group video", "the group input",
                           "sudo usermod -aG video,input $USER", "log in again", "vscreen run -- "})
    EXPECT_NE(r.standard_error.find(part), std::string::npos) << part << "\n" << r.standard_error;
}
