// The console and keyboard under a pseudo-terminal: keys typed at a test
// application and what it got, the line editor's echo, Ctrl-C, and the
// bytes the terminal receives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "harness/pty_app.h"

using namespace std::chrono_literals;
using rt_test::pty_app;

namespace {

// One keystroke (or burst of bytes sent together) and everything the
// program writes in answer to it before it waits again; "" when it writes
// nothing.
struct step {
  std::string send;
  std::string answer;
};

// Types at a running application step by step. After each step it waits
// until the program has read every byte typed, so that the next bytes
// arrive on their own, as a person types them.
class typist {
 public:
  explicit typist(pty_app& app, const std::string& ready) : app_(app) {
    EXPECT_TRUE(app_.wait_for(ready)) << app_.output();
    mark_ = app_.output().find(ready) + ready.size();
    // The terminal's input queue, seen through the program's own input.
    queue_ = open(("/proc/" + std::to_string(app_.pid()) + "/fd/0").c_str(), O_RDONLY | O_NOCTTY);
    EXPECT_GE(queue_, 0);
  }
  ~typist() {
    if (queue_ >= 0) close(queue_);
  }

  void run(const std::vector<step>& steps) {
    for (const auto& s : steps) {
      SCOPED_TRACE(printable(s.send));
      app_.send(s.send);
      if (!s.answer.empty()) wait_for_answer(s.answer);
      wait_until_read();
      app_.drain(100ms);  // anything more would be written now
      EXPECT_EQ(printable(app_.output().substr(mark_)), printable(s.answer));
      mark_ = app_.output().size();
    }
  }

  static std::string printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
      if (c >= 32 && c < 127) {
        out += static_cast<char>(c);
      } else {
        out += "\\" + std::to_string(c) + " ";
      }
    }
    return out;
  }

 private:
  void wait_for_answer(const std::string& answer) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (app_.output().find(answer, mark_) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
      app_.drain(20ms);
  }

  void wait_until_read() {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    int waiting = 1;
    while (ioctl(queue_, FIONREAD, &waiting) == 0 && waiting > 0 &&
           std::chrono::steady_clock::now() < deadline)
      usleep(5000);
    EXPECT_EQ(waiting, 0) << "the program did not read what was typed";
  }

  pty_app& app_;
  std::string::size_type mark_ = 0;
  int queue_ = -1;
};

TEST(ConsoleTerminal, DeviceOneKeysAndScanCodes) {
  pty_app app(rt_test::app_path("devices_console"), {"device1"});
  typist t(app, "ready;");
  t.run({
      {"5", "<1:53>"},
      {"\x1b", "<2:27>"},  // Esc alone
      {"\x1b[A", "<3:0><4:72>"},
      {"\x1b[[A", "<5:0><6:59>"},   // F1
      {"\x1b[17~", "<7:0><8:64>"},  // F6
      {"\x1b[23~", "<9:0>"},        // F11: not in the table, nothing pending
      {"x", "<10:120>"},            // so the next read waited for a new key
      {"\x1bq", "<11:0><12:16>"},   // Alt-q
      {"\x7f", "<13:8>"},           // Backspace
      {"\x1b[P", ""},               // Pause waits for one more key
      {"z", "<14:0>"},              // which it swallows
      {"y", "<15:121>"},
      {"\x1b[6~", "<16:0><17:81>"},  // Page Down
  });
  app.send("\x03");  // Ctrl-C ends the program
  auto end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 3);
  EXPECT_EQ(app.output().find("<18:"), std::string::npos);
  EXPECT_TRUE(rt_test::same_terminal(app.terminal(), app.initial_terminal()));
}

TEST(ConsoleTerminal, CtrlCTakenByTheApplication) {
  pty_app app(rt_test::app_path("devices_console"), {"ctrlc"});
  typist t(app, "ready;");
  t.run({{"\x03", "<c:3><f:-1><f:0>"}});
  auto end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
}

TEST(ConsoleTerminal, DirectKeyRead) {
  pty_app app(rt_test::app_path("devices_console"), {"direct"});
  typist t(app, "ready;");
  t.run({
      {"\x7f", "<1:8>"},
      {"\x1b", "<2:27>"},
      {"\x1b[A", "<3:-72>"},
      {"\x1b[[E", "<4:-63>"},  // F5
      {"\x1b[23~", "<5:0>"},
      {"\x1b[P", ""},
      {"z", "<6:0>"},
      {"\x03", "<7:3>"},  // Ctrl-C is an ordinary byte here
      {"\x04", "<8:4>"},
  });
  auto end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
}

// Deliveries n, n+1, ... of the given characters, as the app prints them.
std::string delivered(int first, const std::string& chars) {
  std::string out;
  for (unsigned char c : chars)
    out += "<" + std::to_string(first++) + ":" + std::to_string(c) + ">";
  return out;
}

TEST(ConsoleTerminal, LineEditor) {
  // The terminal writes each line feed of the echo as CR LF.
  pty_app app(rt_test::app_path("devices_console"), {"line"});
  typist t(app, "ready;");
  t.run({
      {"1", "1"},
      {"2", "2"},
      {"\x7f", "\b \b"},
      {"3", "3"},
      {"\r", "\r\r\n" + delivered(1, "13\r")},
      {"\x01", "^A"},
      {"\x7f", "\b\b  \b\b"},
      {"x\r", "x\r\r\n" + delivered(4, "x\r")},
      // A special key in a line is dropped.
      {"a", "a"},
      {"\x1b[A", ""},
      {"b\r", "b\r\r\n" + delivered(6, "ab\r")},
      // A sequence that is not in the table also swallows the next key.
      {"c", "c"},
      {"\x1b[23~", ""},
      {"d", ""},
      {"e\r", "e\r\r\n" + delivered(9, "ce\r")},
      // 130 characters: 127 are kept and echoed, 3 dropped silently.
      {std::string(130, '7') + "\r",
       std::string(127, '7') + "\r\r\n" + delivered(12, std::string(127, '7') + "\r")},
      {"\x1a", "\x1a\r\n" + delivered(140, "\x1a")},
  });
  auto end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
}

TEST(ConsoleTerminal, KeyHitNeverBlocks) {
  pty_app app(rt_test::app_path("devices_console"), {"hit"});
  typist t(app, "<h0:0>");  // nothing typed: the test returned at once
  t.run({
      {"\x1b[A", "<k:0><h1:-1><k:72><h2:0><poll>"},
      {"k", "<hit><k:107>"},
      {"ab\r", "ab\r\r\n<l:97><h3:0><l:98>"},
  });
  auto end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
}

TEST(ConsoleTerminal, OutputSequencesByteForByte) {
  pty_app app(rt_test::app_path("devices_console"), {"output"});
  auto end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(
      typist::printable(app.output()),
      typist::printable("|\x1b[2J\x1b[1;1H||\x1b[1;1H|\x1b[5;10H<p:72><p:64>\t<p:128>|\x1b[?25l|"
                        "\x1b[?25h|"));
}

TEST(ConsoleTerminal, StuffedCharacterAndStateWithoutAKeyboard) {
  pty_app app(rt_test::app_path("devices_console"), {"stuff"}, {"RT_KEYBOARD=/nonexistent/event0"});
  auto end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(app.output(), "<s:120><k:120><state:0>");
}

}  // namespace
