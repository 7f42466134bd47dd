// The command line of the viewer.
#include "options.h"

#include <gtest/gtest.h>

#include "gif_recorder.h"
#include "png_file.h"
#include "window.h"

namespace {

using viewer::output_kind;

// One command line sets all the fields checked below, so an option that swallowed its neighbour's
// value would show as a wrong field further on. Device and zoom differ from the defaults tested
// later (/dev/fb1 against /dev/fb0, 3 against 0), so a value that was ignored cannot pass.
TEST(Options, ReadsEveryOption) {
  std::string error;
  std::vector<std::string> args = {
      "run",       "--output", "framebuffer=/dev/fb1", "--zoom", "3",       "--fps", "20", "--mode",
      "800x600x8", "--screen", "/tmp/s.vscreen",       "--keys", "Esc ends"};
  // A build refuses an option whose library it lacks, and one refusal fails the whole parse, so
  // these two join only where they are supported.
  if (viewer::gif_built) args.insert(args.end(), {"--record", "r.gif"});
  if (viewer::png_built) args.insert(args.end(), {"--png", "p.png"});
  // Everything after "--" belongs to the program: its own --zoom must neither overwrite the 3
  // above nor be rejected for the value "x".
  args.insert(args.end(), {"--", "demo", "--zoom", "x"});
  const auto o = viewer::parse_options(args, error);
  // ASSERT, not EXPECT: a refused command line gives no value, and the lines below dereference o.
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->output, output_kind::framebuffer);
  EXPECT_EQ(o->framebuffer_device, "/dev/fb1");
  EXPECT_EQ(o->zoom, 3);
  EXPECT_EQ(o->fps, 20);
  EXPECT_EQ(o->mode, "800x600x8");
  EXPECT_EQ(o->screen, "/tmp/s.vscreen");
  EXPECT_EQ(o->record, viewer::gif_built ? "r.gif" : "");
  EXPECT_EQ(o->keys, "Esc ends");
  EXPECT_EQ(o->png, viewer::png_built ? "p.png" : "");
  EXPECT_EQ(o->program, (std::vector<std::string>{"demo", "--zoom", "x"}));
}

// A value after '=' reads as the same value in the next word.
TEST(Options, ValuesAfterAnEqualsSignReadAsTheNextWord) {
  std::string error;
  // Only the first '=' separates name from value: --output keeps "framebuffer=/dev/fb1", which is
  // then split again into kind and device, and --keys keeps "a=b".
  const auto joined = viewer::parse_options({"run", "--output=framebuffer=/dev/fb1", "--zoom=3",
                                             "--mode=800x600x8", "--keys=a=b", "--", "p"},
                                            error);
  ASSERT_TRUE(joined) << error;
  const auto apart = viewer::parse_options({"run", "--output", "framebuffer=/dev/fb1", "--zoom",
                                            "3", "--mode", "800x600x8", "--keys", "a=b", "--", "p"},
                                           error);
  ASSERT_TRUE(apart) << error;
  EXPECT_EQ(joined->output, apart->output);
  EXPECT_EQ(joined->framebuffer_device, "/dev/fb1");
  EXPECT_EQ(joined->zoom, 3);
  EXPECT_EQ(joined->mode, apart->mode);
  EXPECT_EQ(joined->keys, "a=b");
  EXPECT_EQ(joined->program, apart->program);
}

TEST(Options, DefaultsAndOutputs) {
  std::string error;
  const struct {
    const char* name;
    output_kind kind;
  } outputs[] = {{"auto", output_kind::automatic},
                 {"window", output_kind::window},
                 {"terminal", output_kind::terminal},
                 {"framebuffer", output_kind::framebuffer},
                 {"none", output_kind::none}};
  for (const auto& k : outputs) {
    // Without window support this name is refused at parsing, which a later test covers.
    if (k.kind == output_kind::window && !viewer::window_built) continue;
    const auto o = viewer::parse_options({"run", "--output", k.name, "--", "p"}, error);
    ASSERT_TRUE(o) << k.name << ": " << error;
    EXPECT_EQ(o->output, k.kind);
    // The device has its default whichever output is chosen, not just for framebuffer.
    EXPECT_EQ(o->framebuffer_device, "/dev/fb0");
    // Zoom 0 means none was given; it cannot be asked for, as "--zoom 0" is among the mistakes
    // below.
    EXPECT_EQ(o->zoom, 0);
  }
}

TEST(Options, RejectsMistakes) {
  // The first four rows break the frame of the command line: no command, an unknown one, no "--"
  // before the program, no program after it. In the --fps row "--" stands where the number
  // belongs, so it must fail whether it is read as a bad value or a missing one.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"show", "--", "p"},
      {"run", "p"},
      {"run", "--"},
      {"run", "--zoom", "0", "--", "p"},
      {"run", "--zoom", "two", "--", "p"},
      {"run", "--fps", "--", "p"},
      {"run", "--output", "printer", "--", "p"},
      {"run", "--output", "window=x", "--", "p"},
      {"run", "--output", "framebuffer=", "--", "p"},
      {"run", "--colour", "red", "--", "p"},
      {"run", "--mode", "junk", "--", "p"},
      {"run", "--mode=800x600x12", "--", "p"},
      {"run", "--screen", "s.png", "--", "p"},
      {"run", "--zoom=", "--", "p"},
      {"run", "--record=", "--", "p"},
      {"run", "--keys"},
  };
  for (const auto& args : cases) {
    // Fresh for each case, so a message left by the one before cannot satisfy the check that a
    // reason was given.
    std::string error;
    EXPECT_FALSE(viewer::parse_options(args, error)) << testing::PrintToString(args);
    EXPECT_FALSE(error.empty());
  }
}

// A build without SDL2 or libpng refuses what it cannot do, saying why,
// rather than running the program with nothing shown or written.
TEST(Options, PartsThisBuildLacksAreRefusedByName) {
  const struct {
    std::vector<std::string> args;
    bool built;
    const char* named;
  } cases[] = {
      {{"run", "--output", "window", "--", "p"}, viewer::window_built, "SDL2"},
      {{"run", "--png", "last.png", "--", "p"}, viewer::png_built, "libpng"},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto o = viewer::parse_options(c.args, error);
    // Each row tests both ways: the same arguments must parse where the part is built and be
    // refused where it is not.
    EXPECT_EQ(o.has_value(), c.built) << testing::PrintToString(c.args);
    if (!c.built) {
      EXPECT_NE(error.find(std::string("built without ") + c.named), std::string::npos) << error;
    }
  }
  // Nor does the help offer what the build cannot do.
  EXPECT_EQ(viewer::usage().find("--png") != std::string::npos, viewer::png_built);
  // usage_of takes the answer as an argument, so both help texts are checked in any build, while
  // usage() above follows this one.
  EXPECT_NE(viewer::usage_of(true).find("--png FILE.png"), std::string::npos);
  EXPECT_EQ(viewer::usage_of(false).find("--png"), std::string::npos);
  // auto never needs the window.
  std::string error;
  EXPECT_TRUE(viewer::parse_options({"run", "--", "p"}, error)) << error;
}

}  // namespace
