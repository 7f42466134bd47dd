// What --output auto chooses from the viewer's surroundings.
#include "output_choice.h"

#include <gtest/gtest.h>

namespace {

using viewer::output_kind;

// Only numbers 1 to 63 count, along with /dev/console. The whole name has to match, so serial
// lines, pseudo-terminals and a longer path that merely begins with a console's name are all
// refused.
TEST(OutputChoice, TextConsolesByName) {
  const struct {
    const char* name;
    bool console;
  } cases[] = {
      {"/dev/tty1", true},    {"/dev/tty7", true},    {"/dev/tty63", true},
      {"/dev/console", true}, {"/dev/tty0", false},   {"/dev/tty64", false},
      {"/dev/tty", false},    {"/dev/ttyS0", false},  {"/dev/ttyAMA0", false},
      {"/dev/pts/3", false},  {"/dev/tty1/x", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(viewer::is_text_console(c.name), c.console) << c.name;
}

TEST(OutputChoice, AutoTriesWindowThenConsoleFramebufferThenTerminal) {
  constexpr auto window = output_kind::window, framebuffer = output_kind::framebuffer,
                 terminal = output_kind::terminal, none = output_kind::none;
  const struct {
    const char* where;
    // Filled by position. Judging by the rows, the values are: a display is available, the
    // terminal is a text console, the framebuffer is writable, and output goes to a terminal.
    viewer::surroundings here;
    bool window_built;
    // Compared as a sequence, so the order of attempts matters as well as the choice. A writable
    // framebuffer is tried only on a text console, which keeps an ssh session from drawing on the
    // machine's own screen. Every list ends in none.
    std::vector<output_kind> tried;
  } cases[] = {
      {"desktop terminal", {true, false, false, true}, true, {window, terminal, none}},
      {"desktop, no SDL2 in this build", {true, false, false, true}, false, {terminal, none}},
      {"text console with a framebuffer",
       {false, true, true, true},
       true,
       {framebuffer, terminal, none}},
      {"text console, framebuffer not writable",
       {false, true, false, true},
       true,
       {terminal, none}},
      {"ssh session, framebuffer writable", {false, false, true, true}, true, {terminal, none}},
      {"text console with a display set",
       {true, true, true, true},
       true,
       {window, framebuffer, terminal, none}},
      {"output to a pipe", {false, false, false, false}, true, {none}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(viewer::automatic_outputs(c.here, c.window_built), c.tried) << c.where;
}

}  // namespace
