// The run-time's own descriptors: a device path that names a FIFO (or
// anything else that is no device) never holds the start-up, and a sound
// player started by the program inherits none of them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "harness/pty_app.h"
#include "harness/temp_folder.h"

using rt_test::pty_app;
using rt_test::temp_folder;
using namespace std::chrono_literals;

namespace {

// The program must reach its body, then end in its own way after a key.
void expect_a_whole_run(const std::vector<std::string>& env) {
  pty_app app(rt_test::app_path("reliability_ways_out"), {"return"}, env);
  ASSERT_TRUE(app.wait_for("ready;")) << app.output();
  app.send("k");
  const auto end = app.wait_exit();
  ASSERT_TRUE(end.exited) << "signal " << end.signal;
  EXPECT_EQ(end.status, 5);
  EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
}

}  // namespace

TEST(DeviceOpens, AFifoWhereADeviceIsExpectedDoesNotHoldTheStart) {
  temp_folder folder;
  ASSERT_EQ(mkfifo(folder.path("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(folder.path("input"));
  ASSERT_EQ(mkfifo(folder.path("input/event0").c_str(), 0600), 0);
  folder.write("input/event1", std::string(17, '\0'));  // a keyboard after it
  const std::string screen = "FRAMEBUFFER=" + folder.path("screen.vscreen");
  const struct {
    const char* what;
    std::vector<std::string> env;
  } cases[] = {
      {"keyboard named", {screen, "RT_KEYBOARD=" + folder.path("fifo")}},
      {"printer named", {screen, "RT_PRINTER=" + folder.path("fifo")}},
      {"event0 in the input folder", {screen, "RT_INPUT_DIR=" + folder.path("input")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_a_whole_run(c.env);
  }
}

// The keyboard, mouse, printer, screen and the application's file are
// closed in the player: none of them is kept busy by a sound.
TEST(DeviceOpens, SoundPlayersGetNoneOfTheRunTimesDescriptors) {
  temp_folder folder, players;
  std::ofstream(players.path("aplay"))
      << "#!/bin/sh\n"
         "for fd in /proc/$$/fd/*; do readlink \"$fd\"; done > \"$1.tmp\"\n"
         "mv \"$1.tmp\" \"$1.fds\"\n";
  chmod(players.path("aplay").c_str(), 0755);
  folder.write("keyboard", std::string(17, '\0'));
  folder.write("mice", "");
  folder.write("printer", "");
  const char* path = std::getenv("PATH");
  const std::string sound = players.path("sound.wav");
  pty_app app(
      rt_test::app_path("reliability_ways_out"),
      {"inherited", folder.path("device3"), "player", sound},
      {"FRAMEBUFFER=" + folder.path("screen.vscreen"), "RT_KEYBOARD=" + folder.path("keyboard"),
       "RT_MOUSE=" + folder.path("mice"), "RT_PRINTER=" + folder.path("printer"),
       "PATH=" + players.path("") + ":" + (path ? path : "/usr/bin:/bin")});
  ASSERT_TRUE(app.wait_for("children;")) << app.output();
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!players.exists("sound.wav.fds") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  app.send("\x03k");
  app.wait_exit();
  const std::string fds = players.read("sound.wav.fds");
  ASSERT_NE(fds, "");
  std::istringstream lines(fds);
  for (std::string target; std::getline(lines, target);) {
    EXPECT_EQ(target.find(folder.path("")), std::string::npos) << target;
  }
}
