// Whole programs under a pseudo-terminal: the command line in device 8,
// the block printer written out at the end, and a file copied through
// device 3.
#include <gtest/gtest.h>

#include <string>

#include "harness/pty_app.h"
#include "harness/temp_folder.h"

using rt_test::pty_app;
using rt_test::temp_folder;

// Runs the sample programs as separate processes under a pseudo-terminal and judges them by exit
// status, terminal output and the files they leave. Each test waits for the exit before it looks
// at the output or the files, since held bytes may be written only as the program ends.
TEST(Programs, CommandLineWordsArriveInDevice8) {
  pty_app app(rt_test::app_path("devices_ring"), {"abc", "12"});
  const auto end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  // The codes are "abc" and "12", each followed by a blank, then 13, and 26 twice once the ring is
  // used up.
  EXPECT_NE(app.output().find("97 98 99 32 49 50 32 13 26 26 ;12 0;"), std::string::npos)
      << app.output();
}

TEST(Programs, BlockPrinterIsWrittenOutAtTheEnd) {
  // Without a printer, 1 to 255 held bytes fail only at the end, giving a report but status 0. The
  // 256th fills the block while the program still runs, so that failure ends it with status 3.
  const struct {
    int count;
    bool printer;
    int status;
    bool report;
  } cases[] = {
      {0, true, 0, false},  {255, true, 0, false}, {256, true, 0, false}, {300, true, 0, false},
      {0, false, 0, false}, {10, false, 0, true},  {255, false, 0, true}, {256, false, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << (c.printer ? " printer" : " none"));
    temp_folder folder;
    if (c.printer) folder.write("lp", "");
    // The folder "missing" does not exist, so the printer cannot be opened or even created there.
    const std::string lp = c.printer ? folder.path("lp") : folder.path("missing/lp");
    pty_app app(rt_test::app_path("devices_printer"), {std::to_string(c.count)},
                {"RT_PRINTER=" + lp});
    const auto end = app.wait_exit();
    ASSERT_TRUE(end.exited);
    EXPECT_EQ(end.status, c.status);
    const bool reported = app.output().find("RUN-TIME ERROR 3: I/O") != std::string::npos;
    EXPECT_EQ(reported, c.report) << app.output();
    if (c.printer) {
      std::string expected;
      for (int i = 0; i < c.count; ++i) expected.push_back(static_cast<char>('a' + i % 26));
      EXPECT_EQ(folder.read("lp"), expected);
    }
  }
}

TEST(Programs, EchoCopiesAFileThroughDevice3) {
  temp_folder folder;
  std::string contents;
  // As 7 is odd, every byte value occurs, including 26 (first at i = 150, 1050 % 256). A copy that
  // took that byte for the end mark would stop short.
  for (int i = 0; i < 3000; ++i) contents.push_back(static_cast<char>(i * 7 % 256));
  folder.write("from", contents);
  const std::string from = folder.path("from");
  const std::string to = folder.path("to");
  pty_app app(rt_test::app_path("devices_echo"), {from, to});
  const auto end = app.wait_exit();
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0);
  EXPECT_NE(app.output().find("command line: " + from + " " + to + " "), std::string::npos)
      << app.output();
  EXPECT_NE(app.output().find("copied 3000 bytes"), std::string::npos) << app.output();
  EXPECT_EQ(folder.read("to"), contents);
}

TEST(Programs, EchoTypesOneFileAndNamesOneItCannotOpen) {
  temp_folder folder;
  folder.write("note", "hello from a file");
  pty_app typed(rt_test::app_path("devices_echo"), {folder.path("note")});
  EXPECT_EQ(typed.wait_exit().status, 0);
  EXPECT_NE(typed.output().find("hello from a file"), std::string::npos) << typed.output();

  pty_app missing(rt_test::app_path("devices_echo"), {folder.path("absent")});
  EXPECT_EQ(missing.wait_exit().status, 1);
  EXPECT_NE(missing.output().find("cannot open " + folder.path("absent")), std::string::npos)
      << missing.output();
  // The program handles the failed open itself, with its own message and status 1, so the
  // runtime's report must not appear.
  EXPECT_EQ(missing.output().find("RUN-TIME ERROR"), std::string::npos);
}
