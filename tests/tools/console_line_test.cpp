// The program's console output as the terminal view's status line.
#include "console_line.h"

#include <gtest/gtest.h>

namespace {

// Feeds console bytes to a console_line and checks the single line of text it offers. The table
// gives each case a new object and its whole output in one call, while the second test cuts the
// stream up, so the parser has to carry its state from one feed to the next.
TEST(ConsoleLine, ShowsTheLineBeingWrittenOrTheLastOne) {
  struct {
    const char* name;
    const char* output;
    const char* line;
  } const cases[] = {
      {"plain text", "hello", "hello"},
      {"finished line", "one\r\ntwo\r\n", "two"},
      {"line being written wins", "one\r\ntw", "tw"},
      {"colours and cursor moves dropped", "\x1b[1;31mred\x1b[0m \x1b[5;10Hthere", "red there"},
      {"cursor hiding dropped", "\x1b[?25lhidden", "hidden"},
      {"form feed clears", "old\r\n\x1b[2J\x1b[1;1H", ""},
      {"backspace erases", "abc\b\bd", "ad"},
      {"tab becomes a blank", "a\tb", "a b"},
      {"other escapes dropped",
       "\x1b"
       "7saved",
       "saved"},
      {"bell dropped", "ding\a", "ding"},
  };
  for (const auto& c : cases) {
    viewer::console_line line;
    line.feed(c.output);
    EXPECT_EQ(line.text(), c.line) << c.name;
  }
}

TEST(ConsoleLine, SequencesSplitAcrossReads) {
  viewer::console_line line;
  // The "m" ending the colour sequence comes in the same part as the text "set".
  for (const char* part : {"Error \x1b[", "31", "mset", "ting\r", "\n"}) line.feed(part);
  EXPECT_EQ(line.text(), "Error setting");
}

}  // namespace
