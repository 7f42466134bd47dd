// What of the program's console reaches a terminal that does not show its
// screen: text and colours, not the clearing, the cursor or the modes.
#include "console_text.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ConsoleText, ScreenControlIsLeftOutTextAndColoursPass) {
  const struct {
    std::vector<std::string> writes;
    std::string shown;
  } cases[] = {
      {{"plain text\r\n"}, "plain text\r\n"},
      // A mode set: the clear and home, the hidden cursor, then text.
      {{"\x1b[2J\x1b[1;1H\x1b[?25lError setting variable information.\n"},
       "Error setting variable information.\n"},
      {{"a\x1b[?25hb"}, "ab"},
      {{"\x1b[12;40Hplaced"}, "placed"},
      {{"\x1b[1;31mred\x1b[0m"}, "\x1b[1;31mred\x1b[0m"},
      // Sequences split between writes are held to their end.
      {{"x\x1b", "[2", "J", "y"}, "xy"},
      {{"\x1b[3", "1mz"}, "\x1b[31mz"},
      // A two-byte sequence (a terminal reset) goes too.
      {{"\x1b", "cafter"}, "after"},
      // Bell, tab and backspace are text the terminal shows as ever.
      {{"\a\t\b"}, "\a\t\b"},
  };
  for (const auto& c : cases) {
    viewer::console_text text;
    std::string shown;
    for (const auto& w : c.writes) shown += text.feed(w);
    EXPECT_EQ(shown, c.shown) << c.writes[0];
  }
}
