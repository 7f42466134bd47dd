// Whole programs in a missing or hostile environment: no devices, standard
// input a pipe or closed, standard output a pipe nobody reads or closed.
// Each run must come to its own clean end, and nothing the program writes
// may land in a device that took the number of a closed standard stream.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/temp_folder.h"
#include "plain_app.h"

using reliability_test::input;
using reliability_test::output;
using reliability_test::run_plain;
using rt_test::temp_folder;

namespace {

// The devices a case has: each one present is a file (the mouse and the
// event device hold bytes that a keyboard read must never see, the printer
// starts empty); each one absent has a path that does not exist.
enum device_set : unsigned { none = 0, mouse = 1, keyboard = 2, printer = 4, all = 7 };

std::vector<std::string> devices(const temp_folder& folder, unsigned present) {
  const struct {
    device_set which;
    const char* variable;
    const char* name;
    const char* contents;
  } table[] = {{mouse, "RT_MOUSE", "mice", "mouse bytes"},
               {keyboard, "RT_KEYBOARD", "event0", "event bytes"},
               {printer, "RT_PRINTER", "lp0", ""}};
  std::vector<std::string> env = {"FRAMEBUFFER=" + folder.path("none/fb0")};
  for (const auto& d : table) {
    if (present & d.which) folder.write(d.name, d.contents);
    env.push_back(std::string(d.variable) + "=" +
                  folder.path(present & d.which ? d.name : std::string("none/") + d.name));
  }
  return env;
}

const char* const io_report = "RUN-TIME ERROR 3: I/O";

}  // namespace

TEST(Environment, DevicesMissingOrStandardStreamsOdd) {
  const struct {
    const char* what;
    unsigned present;
    input in;
    const char* typed;
    output out;
    const char* shown;  // on a captured standard output
    bool report;        // the held printer byte cannot be written out
  } cases[] = {
      {"no devices, keys from a pipe", none, input::bytes, "k", output::captured,
       "hit=-1 keys=107,26; state=0 mouse=0 at 640,360", true},
      {"no devices, input closed", none, input::closed, "", output::captured,
       "hit=0 keys=26,26; state=0 mouse=0 at 640,360", true},
      {"devices, input closed", all, input::closed, "", output::captured,
       "hit=0 keys=26,26; state=0 mouse=-1", false},
      {"printer only, input closed", printer, input::closed, "", output::captured,
       "hit=0 keys=26,26;", false},
      {"printer only, output closed", printer, input::bytes, "ab", output::closed, "", false},
      {"devices, output closed", all, input::bytes, "ab", output::closed, "", false},
      {"devices, output unread", all, input::bytes, "ab", output::reader_gone, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_folder folder;
    const auto env = devices(folder, c.present);
    const auto r = run_plain("reliability_env", {"devices"}, env, c.in, c.typed, c.out);
    ASSERT_TRUE(r.end.exited) << "signal " << r.end.signal;
    EXPECT_EQ(r.end.status, 0);
    if (c.out == output::captured) {
      EXPECT_NE(r.output.find(c.shown), std::string::npos) << r.output;
      EXPECT_EQ(r.output.find(io_report) != std::string::npos, c.report) << r.output;
    }
    // The printers got their two characters and nothing else.
    if (c.present & printer) {
      EXPECT_EQ(folder.read("lp0"), "PB");
    }
  }
}

TEST(Environment, ConsoleInputFromAPipeEndsItsLineAtTheEnd) {
  const struct {
    input in;
    const char* typed;
    const char* shown;
  } cases[] = {
      {input::bytes, "abc\r", "line=abc end=13;"},
      {input::bytes,
       "ab\x7f"
       "c",
       "line=ac end=26;"},  // backspace, then the end of input
      {input::bytes, "", "line= end=26;"},
      {input::closed, "", "line= end=26;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    temp_folder folder;
    const auto r = run_plain("reliability_env", {"line"}, devices(folder, none), c.in, c.typed,
                             output::captured);
    ASSERT_TRUE(r.end.exited);
    EXPECT_EQ(r.end.status, 0);
    EXPECT_NE(r.output.find(c.shown), std::string::npos) << r.output;
  }
}

TEST(Environment, OutputNobodyTakesIsDroppedAndTheProgramEndsItself) {
  // Far more than a pipe holds: every write after the reader has gone (or
  // with the descriptor closed) fails, and the failure is ignored.
  for (output out : {output::reader_gone, output::closed}) {
    temp_folder folder;
    const auto r =
        run_plain("reliability_env", {"chatter"}, devices(folder, none), input::bytes, "", out);
    ASSERT_TRUE(r.end.exited) << "signal " << r.end.signal;
    EXPECT_EQ(r.end.status, 7);
  }
}

TEST(Environment, FramebufferThatIsNoScreenIsNeverDrawnInto) {
  // A mode set, a line and text on each: the run reports the mode sets it
  // cannot make, reads back nothing, ends normally and leaves the file
  // that was named as it was.
  const struct {
    const char* what;
    const char* name;
    const char* contents;  // nullptr: a folder, or nothing at all
    bool folder;
  } cases[] = {
      {"missing", "none/fb0", nullptr, false},
      {"text file", "passwd", "root:x:0:0:root:/root:/bin/sh\n", false},
      {"empty file", "empty", "", false},
      {"folder", "folder", nullptr, true},
      {"not a virtual screen", "text.vscreen", "not a screen", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_folder folder;
    if (c.contents) folder.write(c.name, c.contents);
    if (c.folder) std::filesystem::create_directory(folder.path(c.name));
    auto env = devices(folder, none);
    env[0] = "FRAMEBUFFER=" + folder.path(c.name);
    const auto r =
        run_plain("reliability_env", {"screen"}, env, input::bytes, "", output::captured);
    ASSERT_TRUE(r.end.exited) << "signal " << r.end.signal;
    EXPECT_EQ(r.end.status, 0);
    EXPECT_NE(r.output.find("Failed to mmap."), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("pixel=0;"), std::string::npos) << r.output;
    if (c.contents) {
      EXPECT_EQ(folder.read(c.name), c.contents);
    }
  }
}
