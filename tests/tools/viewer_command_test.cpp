// The tools as commands: what they say about themselves, their exit
// statuses, a viewer whose own input ends, and the reason a program gives
// for a framebuffer it cannot use. Each runs with standard input from
// /dev/null and no terminal, as in a script.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "harness/other_user.h"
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

namespace {

bool exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Every argument is checked before any file is touched, the output paths
// too: a run that could not keep its pictures does not start.
TEST(ViewerCommand, BadArgumentsAndOutputsStopTheRunBeforeAnythingIsTouched) {
  temp_folder folder;
  const std::string keep = folder.path("keep.vscreen");
  std::ofstream(keep) << "kept";
  const std::string ran = folder.path("ran");
  struct {
    std::vector<std::string> options;
    std::string said;
  } const cases[] = {
      {{"--mode", "junk"}, "bad or missing value for --mode"},
      {{"--mode=junk"}, "bad or missing value for --mode"},
      {{"--zoom=0"}, "bad or missing value for --zoom"},
      {{"--record", folder.path("missing/run.gif")}, "No such file or directory"},
      {{"--png", "/proc/last.png"}, "cannot write /proc/last.png"},
      {{"--png", folder.path("")}, "Is a directory"},
      {{"--record=" + folder.path("")}, "Is a directory"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {VSCREEN_PATH, "run", "--output", "none", "--screen", keep};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    argv.insert(argv.end(), {"--", "/bin/sh", "-c", "touch " + ran});
    SCOPED_TRACE(testing::PrintToString(argv));
    const outcome o = run(argv);
    ASSERT_TRUE(o.ended);
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    EXPECT_EQ(contents(keep), "kept");
    EXPECT_FALSE(exists(ran)) << "the program ran";
  }
}

// Options take their values after '=' as well as in the next word, in both
// tools; vscreen-png takes --kept wherever it stands.
TEST(ViewerCommand, OptionsTakeValuesAfterAnEqualsSignInBothTools) {
  if (!viewer::png_built) GTEST_SKIP() << "this vscreen has no --png";
  temp_folder folder;
  const std::string screen = folder.path("kept.vscreen"), png = folder.path("last.png");
  const outcome o = run({VSCREEN_PATH, "run", "--output=none", "--screen=" + screen, "--png=" + png,
                         "--", rt_test::app_path("graphics_screen_demo")});
  ASSERT_TRUE(o.ended);
  ASSERT_EQ(o.status, 0) << o.err;
  ASSERT_TRUE(viewer::read_png(png));
  std::string first;
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{VSCREEN_PNG_PATH, "--kept", screen, png},
        std::vector<std::string>{VSCREEN_PNG_PATH, screen, png, "--kept"},
        std::vector<std::string>{VSCREEN_PNG_PATH, screen, "--kept", png}}) {
    SCOPED_TRACE(testing::PrintToString(argv));
    std::remove(png.c_str());
    const outcome p = run(argv);
    EXPECT_EQ(p.status, 0) << p.err;
    const auto picture = viewer::read_png(png);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 800) << "the kept page, the program's own";
    if (first.empty()) first = contents(png);
    EXPECT_EQ(contents(png), first);
  }
  const outcome bad = run({VSCREEN_PNG_PATH, "--kept=yes", screen, png});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("usage: vscreen-png"), std::string::npos) << bad.err;
}

// Root's viewer writes its pictures into a folder of another user's, where
// that user has put links to a file of root's: the links are replaced, the
// file is left alone.
TEST(ViewerCommand, OutputsReplaceLinksAtTheirNamesAndNeverFollowThem) {
  if (!viewer::png_built) GTEST_SKIP() << "this vscreen has no --png";
  temp_folder shared, mine;
  const rt_test::other_user other;
  ASSERT_TRUE(other.share(shared.path("")));
  const std::string victim = mine.path("victim");
  std::ofstream(victim) << "root's";
  std::vector<std::string> argv = {VSCREEN_PATH, "run", "--output", "none"};
  for (const char* name : {"last.png", "run.gif"}) {
    const std::string link = shared.path(name);
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    if (other.there()) {
      ASSERT_EQ(lchown(link.c_str(), other.uid(), other.gid()), 0);
    }
    argv.insert(argv.end(), {std::string("--") + (name[0] == 'l' ? "png" : "record"), link});
  }
  argv.insert(argv.end(), {"--", rt_test::app_path("graphics_screen_demo")});
  const outcome o = run(argv);
  ASSERT_TRUE(o.ended);
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(contents(victim), "root's");
  struct stat st {};
  ASSERT_EQ(lstat(shared.path("last.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link was followed, not replaced";
  EXPECT_TRUE(viewer::read_png(shared.path("last.png")));
}

// Under a file-size limit (in KiB, as bash counts) the viewer refuses a
// new screen longer than the limit, saying why, and a program whose mode
// change does not fit beside its screen is refused that mode and goes on:
// neither is ended by SIGXFSZ (status 153).
TEST(ViewerCommand, AFileSizeLimitIsToldNotDiedOf) {
  if (!viewer::png_built) GTEST_SKIP() << "this vscreen has no --png";
  temp_folder folder;
  const std::string png = folder.path("last.png");
  const struct {
    const char* limit_kib;
    int status;
    std::string said;
  } cases[] = {
      {"65536", 2, "cannot make the virtual screen"},
      {"65600", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit_kib);
    const std::string command = std::string("ulimit -f ") + c.limit_kib + "; exec " + VSCREEN_PATH +
                                " run --output none --png " + png + " -- " +
                                rt_test::app_path("graphics_screen_demo");
    const outcome o = run({"/bin/bash", "-c", command});
    ASSERT_TRUE(o.ended);
    EXPECT_EQ(o.status, c.status) << o.err;
    EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
  }
}

}  // namespace
