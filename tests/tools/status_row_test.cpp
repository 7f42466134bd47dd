// The terminal's status line: the program's state first, then its console.
#include "status_row.h"

#include <gtest/gtest.h>

namespace {

// The width counts characters, not bytes. The state and separator take 10 columns, so a width of
// 12 leaves two for the console text, and 14 leaves four, although two of those take two bytes
// each in UTF-8.
TEST(StatusRow, StateFirstThenConsoleCutToTheWidth) {
  const struct {
    const char* state;
    const char* console;
    int columns;
    const char* row;
  } cases[] = {
      {"running", "", 80, "running"},
      {"running", "ready", 80, "running | ready"},
      {"running", "ready", 12, "running | re"},
      {"Ctrl-C: press a key to end", "ready", 10, "Ctrl-C: pr"},
      {"running", "gr\u00fc\u00dfe", 14, "running | gr\u00fc\u00df"},  // whole characters only
      {"running", "x", 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(viewer::status_row(c.state, c.console, c.columns), c.row) << c.row;
}

// When both flags are set, the Ctrl-C message wins over the plain wait for a key. An empty key
// description drops its separator and label too.
TEST(StatusRow, StatesAndKeys) {
  const struct {
    bool ctrl_c_waits, waits_for_key;
    const char* keys;
    const char* state;
  } cases[] = {
      {false, false, "", "running"},
      {false, false, "0-9 speed, Esc ends", "running | Keys: 0-9 speed, Esc ends"},
      {false, true, "", "waiting for a key"},
      {true, true, "Esc ends", "Ctrl-C: press a key to end | Keys: Esc ends"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(viewer::program_state(c.ctrl_c_waits, c.waits_for_key, c.keys), c.state);
}

}  // namespace
