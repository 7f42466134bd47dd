// The tools as commands: what they say about themselves, their exit
// statuses, a viewer whose own input ends, and the reason a program gives
// for a framebuffer it cannot use. Each runs with standard input from
// /dev/null and no terminal, as in a script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "harness/pty_app.h"
#include "harness/temp_folder.h"
#include "png_file.h"

namespace {

using rt_test::temp_folder;

struct outcome {
  bool ended = false;  // within the deadline
  int status = -1;
  std::string out, err;
};

std::string contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

outcome run(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
            std::chrono::seconds deadline = std::chrono::seconds(60)) {
  temp_folder folder;
  const std::string out = folder.path("out"), err = folder.path("err");
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();  // no controlling terminal, as under cron or a pipeline
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  outcome o;
  const auto end = std::chrono::steady_clock::now() + deadline;
  int raw = 0;
  while (!(o.ended = waitpid(pid, &raw, WNOHANG) == pid)) {
    if (std::chrono::steady_clock::now() > end) {
      kill(-pid, SIGKILL);
      waitpid(pid, &raw, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  o.out = contents(out);
  o.err = contents(err);
  return o;
}

TEST(ViewerCommand, HelpVersionAndUsage) {
  const std::string version = VSCREEN_VERSION;
  struct {
    std::vector<std::string> argv;
    int status;
    std::string out_begins, err_begins;
  } const cases[] = {
      {{VSCREEN_PATH, "--help"}, 0, "usage: vscreen run", ""},
      {{VSCREEN_PATH, "-h"}, 0, "usage: vscreen run", ""},
      {{VSCREEN_PATH, "run", "--help"}, 0, "usage: vscreen run", ""},
      {{VSCREEN_PATH, "--version"}, 0, "vscreen " + version + "\n", ""},
      {{VSCREEN_PATH}, 2, "", "usage: vscreen run"},
      {{VSCREEN_PATH, "show"}, 2, "", "vscreen: the only command is run\nusage:"},
      {{VSCREEN_PNG_PATH, "--help"}, 0, "usage: vscreen-png", ""},
      {{VSCREEN_PNG_PATH, "--version"}, 0, "vscreen-png " + version + "\n", ""},
      {{VSCREEN_PNG_PATH}, 2, "", "usage: vscreen-png"},
      {{VSCREEN_PNG_PATH, "only-one.vscreen"}, 2, "", "usage: vscreen-png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.argv));
    const outcome o = run(c.argv);
    ASSERT_TRUE(o.ended);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.out.substr(0, c.out_begins.size()), c.out_begins);
    EXPECT_EQ(o.err.substr(0, c.err_begins.size()), c.err_begins);
    if (c.out_begins.empty()) {
      EXPECT_EQ(o.out, "");
    }
    if (c.err_begins.empty()) {
      EXPECT_EQ(o.err, "");
    }
  }
}

// The program's shutdown waits for a key after its mode change; without
// the viewer the end of its input is that key, and so it is under the
// viewer.
TEST(ViewerCommand, TheEndOfTheViewersInputEndsTheProgramsInput) {
  temp_folder folder;
  const std::string png = folder.path("last.png");
  const outcome o = run({VSCREEN_PATH, "run", "--output", "none", "--png", png, "--",
                         rt_test::app_path("graphics_screen_demo")});
  ASSERT_TRUE(o.ended) << "the program still waits for input that has ended";
  EXPECT_EQ(o.status, 0) << o.err;
  // Its picture, though it ran too briefly for the viewer to see its mode.
  const auto picture = viewer::read_png(png);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 800);
  EXPECT_EQ(picture->height, 600);
}

// The mode messages stay on standard output as they are; one line on
// standard error names the device and the reason.
TEST(ViewerCommand, AnUnusableFramebufferIsNamedWithItsReason) {
  temp_folder folder;
  const std::string plain = folder.path("plain-file");
  std::ofstream(plain) << "not a framebuffer";
  struct {
    std::string path, reason;
  } const cases[] = {
      {folder.path("missing/screen.vscreen"), "No such file or directory"},
      {folder.path(""), "Is a directory"},
      {plain, "Inappropriate ioctl for device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const outcome o = run({rt_test::app_path("graphics_screen_demo")}, {"FRAMEBUFFER=" + c.path});
    ASSERT_TRUE(o.ended);
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("Error setting variable information.\n"), std::string::npos) << o.out;
    EXPECT_NE(o.err.find("framebuffer " + c.path + ": " + c.reason + "\n"), std::string::npos)
        << o.err;
  }
}

}  // namespace
