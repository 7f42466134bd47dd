// Sound files: which player starts and exactly what it receives. Fake
// players first on PATH record their arguments, then wait for a release
// file, so the test decides when they end.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "children.h"
#include "core/core.h"
#include "runtime.h"

namespace fs = std::filesystem;

namespace {

// What a fake player recorded: its name, where its output went, and each
// argument (written as length:bytes so that newlines survive).
struct call {
  std::string player, out, err;
  std::vector<std::string> args;
};

constexpr const char* fake_player = R"(#!/bin/sh
out=$(readlink /proc/$$/fd/1)
err=$(readlink /proc/$$/fd/2)
{
  echo "${0##*/}"
  echo "$out"
  echo "$err"
  for a in "$@"; do printf '%s:%s\n' "${#a}" "$a"; done
} > "$DIR/record.$$"
mv "$DIR/record.$$" "$DIR/record"
echo noise
echo noise >&2
while [ ! -e "$DIR/release" ]; do sleep 0.02; done
: > "$DIR/ended"
)";

template <typename Ready>
bool eventually(Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class Sound : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rt_sound_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    install_players(dir_, {"aplay", "omxplayer"});
    old_path_ = std::getenv("PATH");
    setenv("PATH", (dir_ + ":" + old_path_).c_str(), 1);
    signal(SIGCHLD, rt::reapzombies);
    // A command smuggled in through a name would leave its files here.
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
  }

  void TearDown() override {
    release();
    eventually([] { return rt_test::children_of_this_process().empty(); });
    signal(SIGCHLD, SIG_DFL);
    fs::current_path(old_cwd_);
    setenv("PATH", old_path_.c_str(), 1);
    fs::remove_all(dir_);
  }

  // Fake players of those names in the folder. A name ending in '!' is
  // made without the execute bit, one ending in '/' is made a folder.
  void install_players(const std::string& folder, const std::vector<std::string>& names) {
    std::string script = fake_player;
    for (std::size_t at; (at = script.find("$DIR")) != std::string::npos;)
      script.replace(at, 4, dir_);
    for (const std::string& name : names) {
      const char mark = name.back();
      const std::string path =
          folder + "/" + (mark == '!' || mark == '/' ? name.substr(0, name.size() - 1) : name);
      if (mark == '/') {
        fs::create_directory(path);
        continue;
      }
      std::ofstream(path) << script;
      chmod(path.c_str(), mark == '!' ? 0644 : 0755);
    }
  }

  // A folder holding only the few programs a fake player needs, so that a
  // PATH made of it and fake players finds no real player of this machine.
  std::string tools_folder() {
    const std::string tools = dir_ + "/tools";
    fs::create_directory(tools);
    for (const char* tool : {"readlink", "mv", "sleep"}) {
      std::stringstream folders(old_path_);
      for (std::string folder; std::getline(folders, folder, ':');) {
        if (access((folder + "/" + tool).c_str(), X_OK) == 0) {
          fs::create_symlink(folder + "/" + tool, tools + "/" + tool);
          break;
        }
      }
    }
    return tools;
  }

  void release() { std::ofstream(dir_ + "/release"); }
  bool exists(const char* name) const { return fs::exists(dir_ + "/" + name); }

  // Plays and returns what the player recorded.
  call play(const std::string& bytes) {
    std::fflush(stdout);  // the player's process must not write our buffer again
    intr103(bytes.c_str());
    call c;
    if (!eventually([&] { return exists("record"); })) return c;
    std::ifstream in(dir_ + "/record");
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text = whole.str();
    fs::remove(dir_ + "/record");
    std::size_t at = 0;
    auto line = [&] {
      std::size_t end = text.find('\n', at);
      std::string l = text.substr(at, end - at);
      at = end + 1;
      return l;
    };
    c.player = line();
    c.out = line();
    c.err = line();
    while (at < text.size()) {
      std::size_t colon = text.find(':', at);
      std::size_t length = std::stoul(text.substr(at, colon - at));
      c.args.push_back(text.substr(colon + 1, length));
      at = colon + 1 + length + 1;
    }
    return c;
  }

  std::string dir_, old_path_;
  fs::path old_cwd_;
};

// The application's form: bit 7 set on the last character.
std::string hb(std::string name) {
  name.back() = static_cast<char>(name.back() | 0x80);
  return name;
}

}  // namespace

TEST_F(Sound, PlayerChosenByWavAnywhereInTheNameInAnyCase) {
  release();
  struct choice {
    std::string bytes;  // as the application hands it over
    const char* name;   // what the player must receive
    const char* player;
  };
  const choice cases[] = {
      {hb("song.wav"), "song.wav", "aplay"},
      {hb("SONG.WAV"), "SONG.WAV", "aplay"},
      {hb("Song.Wav"), "Song.Wav", "aplay"},
      {hb("song.wav.mp3"), "song.wav.mp3", "aplay"},
      {hb(".wav"), ".wav", "aplay"},
      {"zero.wav", "zero.wav", "aplay"},  // a zero byte ends the name too
      {hb("song.mp3"), "song.mp3", "omxplayer"},
      {hb("song.wa"), "song.wa", "omxplayer"},
      {hb("songwav"), "songwav", "omxplayer"},
      {hb("song.mp3") + ".wav", "song.mp3", "omxplayer"},  // text after the name
      {std::string("song.mp3\0.wav", 13), "song.mp3", "omxplayer"},
      {"", "", "omxplayer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const call got = play(c.bytes);
    EXPECT_EQ(got.player, c.player);
    EXPECT_EQ(got.args, (std::vector<std::string>{c.name}));  // the name alone
    EXPECT_EQ(got.out, "/dev/null");
    EXPECT_EQ(got.err, "/dev/null");
  }
}

TEST_F(Sound, OtherFilesGoToTheFirstInstalledPlayer) {
  release();
  struct choice {
    std::vector<std::string> installed;  // in the second of three PATH folders
    const char* name;
    const char* player;
    std::vector<std::string> args;
  };
  const choice cases[] = {
      {{"omxplayer", "cvlc", "mpg123", "ffplay"}, "a.mp3", "omxplayer", {"a.mp3"}},
      {{"ffplay", "mpg123", "cvlc"}, "a.ogg", "cvlc", {"--play-and-exit", "a.ogg"}},
      {{"ffplay", "mpg123"}, "a.mp3", "mpg123", {"a.mp3"}},
      {{"ffplay"}, "-a.flac", "ffplay", {"-nodisp", "-autoexit", "--", "-a.flac"}},
      {{"omxplayer!", "cvlc/", "mpg123"}, "a.mp3", "mpg123", {"a.mp3"}},  // not players
      {{"aplay", "ffplay"}, "a.wav", "aplay", {"a.wav"}},
      {{"cvlc"}, "-a.ogg", "cvlc", {"--play-and-exit", "--", "-a.ogg"}},
  };
  const std::string tools = tools_folder();
  const std::string nothing = dir_ + "/nothing";
  fs::create_directory(nothing);
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.player);
    const std::string folder = dir_ + "/players" + std::to_string(n++);
    fs::create_directory(folder);
    install_players(folder, c.installed);
    setenv("PATH", (nothing + ":" + folder + ":" + tools).c_str(), 1);
    const call got = play(hb(c.name));
    EXPECT_EQ(got.player, c.player);
    EXPECT_EQ(got.args, c.args);
    EXPECT_EQ(got.out, "/dev/null");
    EXPECT_EQ(got.err, "/dev/null");
  }
}

TEST_F(Sound, HostileNamesArriveUnchangedAsOneArgument) {
  release();
  const std::string names[] = {
      "it's.wav",
      "two  blanks.wav",
      "$HOME",
      "${PATH}x",
      "`touch x`",
      "$(touch x)",
      "a;touch x",
      "a|cat",
      "a&b",
      "a && touch x",
      "line\nbreak.wav",
      "-n",
      "--help",
      "-D null.wav",
      "- lone dash.wav",
      "'",
      "''\\'",
      "\"dq\"",
      "back\\slash",
      "*",
      "~",
      "tab\tx.mp3",
      "> out",
      "#comment",
      " lead",
      "trail ",
      "!x",
      std::string(300, 'a') + ".wav",  // far past a 128-byte command buffer
      std::string(200, '\''),          // every quote costs four bytes quoted
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name.substr(0, 40));
    const call got = play(hb(name));
    // Only a name that looks like an option is preceded by the end of options.
    const std::vector<std::string> args =
        name[0] == '-' ? std::vector<std::string>{"--", name} : std::vector<std::string>{name};
    EXPECT_EQ(got.args, args);
  }
  EXPECT_FALSE(exists("x"));    // no command ran beside the player
  EXPECT_FALSE(exists("out"));  // nor did a redirection from the name
}

TEST_F(Sound, ReturnsBeforeThePlayerEndsAndThePlayerIsCollected) {
  const call got = play(hb("long.wav"));
  ASSERT_EQ(got.player, "aplay");
  EXPECT_FALSE(exists("ended"));  // the player still waits for its release
  release();
  EXPECT_TRUE(eventually([&] { return exists("ended"); }));
  EXPECT_TRUE(eventually([] { return rt_test::children_of_this_process().empty(); }));
}

TEST_F(Sound, ReturnsWhenNoPlayerIsFound) {
  const std::string empty = dir_ + "/empty";
  fs::create_directory(empty);
  setenv("PATH", empty.c_str(), 1);
  std::fflush(stdout);
  intr103(hb("song.wav").c_str());
  EXPECT_TRUE(eventually([] { return rt_test::children_of_this_process().empty(); }));
}
