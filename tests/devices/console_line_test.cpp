// Device 0 in-process: what the line editor echoes for each typed line and
// which characters it then delivers.
#include <gtest/gtest.h>

#include <string>

#include "console_stdio.h"
#include "devices/devices.h"
#include "runtime.h"

namespace {

using Line = console_test::ConsoleStdio;

struct line_case {
  const char* name;
  std::string typed;
  std::string echo;       // bytes written while the line is collected
  std::string delivered;  // characters chin0 then gives, end character included
};

TEST_F(Line, EchoAndDelivery) {
  const std::string a127(127, 'a');
  const line_case cases[] = {
      {"backspace edits the line",
       "12\x7f"
       "3\r",
       "12\b \b3\r\n", "13\r"},
      {"control characters show as caret forms", "\x01\x7f\x01x\r", "^A\b\b  \b\b^Ax\r\n",
       "\x01x\r"},
      {"backspace on an empty line does nothing", "\x7f\x08z\r", "z\r\n", "z\r"},
      {"line feed ends without an extra line feed", "ab\n", "ab\n", "ab\n"},
      {"Ctrl-Z ends the line and is echoed", "q\x1a", "q\x1a\n", "q\x1a"},
      {"end of input ends the line", "q", "q\x1a\n", "q\x1a"},
      {"tab is echoed as it is", "\tx\r", "\tx\r\n", "\tx\r"},
      {"backspace over a tab erases two cells, as over any control character", "a\t\x7fx\r",
       "a\t\b\b  \b\bx\r\n", "ax\r"},
      {"special keys are dropped", "a\x1b[A", "a\x1a\n", "a\x1a"},
      {"a full line drops the rest silently", a127 + "bcd\r", a127 + "\r\n", a127 + "\r"},
      {"a full line still takes backspace",
       a127 + "b\x7f"
              "c\r",
       a127 + "\b \b"
              "c\r\n",
       std::string(126, 'a') + "c\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dseg.penx = 40;
    dseg.peny = 32;
    type(c.typed);
    auto [first, echo] = output_of(rt::chin0);
    EXPECT_EQ(echo, c.echo);
    std::string got(1, static_cast<char>(first));
    EXPECT_EQ(dseg.lastch, first);
    while (got.size() < c.delivered.size()) {
      got += static_cast<char>(rt::chin0());
      EXPECT_EQ(dseg.lastch, static_cast<uint8_t>(got.back()));
    }
    EXPECT_EQ(got, c.delivered);
    EXPECT_EQ(dseg.penx, 0);  // the echo leaves the pen alone; the line end moves it
    EXPECT_EQ(dseg.peny, 48);
    EXPECT_EQ(dseg.kbinx, dseg.kbbufsiz);
  }
}

TEST_F(Line, LongestLineHolds128Characters) {
  type(std::string(130, '7') + "\r");
  EXPECT_EQ(output_of(rt::chin0), std::pair(int32_t{'7'}, std::string(127, '7') + "\r\n"));
  EXPECT_EQ(dseg.kbbufsiz, 128);
  for (int i = 1; i < 127; ++i) rt::chin0();
  EXPECT_EQ(rt::chin0(), 13);
}

TEST_F(Line, OpeningDiscardsTheRestOfTheLine) {
  type("abc\rxyz");
  EXPECT_EQ(output_of(rt::chin0).first, 'a');
  rt::openi0();  // drops b, c, CR and the waiting x, y, z
  EXPECT_EQ(dseg.kbbufsiz, 0);
  EXPECT_EQ(output_of(rt::chin0).first, 26);
}

}  // namespace
