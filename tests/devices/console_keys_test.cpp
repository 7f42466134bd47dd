// Device 1 and the direct key read in-process: scan codes, the byte
// translations, Ctrl-C in both modes and the key-hit test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_stdio.h"
#include "core/core.h"
#include "devices/devices.h"
#include "runtime.h"

namespace {

using Keys = console_test::ConsoleStdio;

struct special_key {
  const char* after_esc;  // the bytes the key sends after Esc
  int32_t scancode;       // 0: not a key of the table
};

const special_key special_keys[] = {
    {"q", 16},
    {"p", 25},
    {"a", 30},
    {"l", 38},
    {"z", 44},
    {"b", 48},
    {"m", 50},
    {"[[A", 59},
    {"[[E", 63},
    {"[17~", 64},
    {"[21~", 68},
    {"[1~", 71},
    {"[A", 72},
    {"[5~", 73},
    {"[D", 75},
    {"[G", 76},
    {"[C", 77},
    {"[4~", 79},
    {"[B", 80},
    {"[6~", 81},
    {"[2~", 82},
    {"[3~", 83},
    {"[25~", 84},
    {"[28~", 86},
    {"[34~", 91},
    // Not in the table: F11, F12, Shift-Tab, a letter that no Alt row has.
    {"[23~", 0},
    {"[24~", 0},
    {"[Z", 0},
    {"Q", 0},
    // Only the last four bytes count; fewer bytes are a different value.
    {"x[17~", 64},
    {"\x1b\x1b[26~", 85},
    {"z[A", 0},
};

TEST_F(Keys, SpecialKeysOnDeviceOneAndInTheDirectRead) {
  for (const auto& key : special_keys) {
    SCOPED_TRACE(key.after_esc);
    const std::string bytes = std::string("\x1b") + key.after_esc;
    type(bytes);
    EXPECT_EQ(rt::chin1(), 0);
    EXPECT_EQ(dseg.lastch, 0);
    EXPECT_EQ(dseg.scancode, key.scancode);
    if (key.scancode != 0) {
      dseg.lastch = 99;
      EXPECT_EQ(rt::chin1(), key.scancode);
      EXPECT_EQ(dseg.lastch, 99);  // a scan code is not a character
    }
    EXPECT_EQ(rt::chin1(), 26);  // the whole sequence was taken

    type(bytes);
    EXPECT_EQ(intr89(), -key.scancode);
    EXPECT_EQ(intr89(), 0);  // nothing left, nothing pending
  }
}

struct key_case {
  const char* name;
  std::string typed;
  std::vector<int32_t> device1;  // successive results of chin1
  std::vector<int32_t> direct;   // successive results of intr89
};

TEST_F(Keys, ByteTranslations) {
  const key_case cases[] = {
      {"digit", "5", {53, 26}, {53, 0}},
      {"backspace key", "\x7f", {8}, {8}},
      {"NUL reads as end of input on device 1", std::string(1, '\0'), {26}, {0}},
      {"end of input", "", {26, 26}, {0, 0}},
      {"Esc alone", "\x1b", {27, 26}, {27, 0}},
      {"Esc Esc: the second is the sequence", "\x1b\x1b", {0, 26}, {0, 0}},
      {"byte 255 stays", "\xff", {255}, {255}},
      {"Ctrl-Z", "\x1a", {26}, {26}},
      // Pause swallows the next key, here the end of input.
      {"Pause", "\x1b[P", {0, 26}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    type(c.typed);
    for (int32_t expected : c.device1) EXPECT_EQ(rt::chin1(), expected);
    type(c.typed);
    for (int32_t expected : c.direct) EXPECT_EQ(intr89(), expected);
  }
}

TEST_F(Keys, DeviceOneRecordsEveryCharacterInLastch) {
  type("k\x1b");
  rt::chin1();
  EXPECT_EQ(dseg.lastch, 'k');
  rt::chin1();
  EXPECT_EQ(dseg.lastch, 27);
  dseg.lastch = 5;
  type("\x1b[A");
  intr89();
  EXPECT_EQ(dseg.lastch, 5);  // the direct read leaves it alone
}

TEST_F(Keys, DirectReadIgnoresPendingScanCodeAndCtrlC) {
  dseg.scancode = 72;
  type("\x03");
  EXPECT_EQ(intr89(), 3);
  EXPECT_EQ(dseg.scancode, 72);
  EXPECT_EQ(dseg.ctcflag, 0);
}

TEST_F(Keys, CtrlCEndsTheProgramUnlessTheApplicationTakesIt) {
  type("\x03");
  try {
    rt::chin1();
    FAIL() << "Ctrl-C was delivered";
  } catch (const rt::exit_request& r) {
    EXPECT_EQ(r.status, 3);
    EXPECT_FALSE(r.restart);
  }

  intr75(7);
  EXPECT_EQ(dseg.cinflag, -1);
  type("\x03\x03");
  EXPECT_EQ(rt::chin1(), 3);
  EXPECT_EQ(dseg.lastch, 3);
  EXPECT_EQ(intr76(), -1);
  EXPECT_EQ(intr76(), 0);
  EXPECT_EQ(rt::chin1(), 3);
  EXPECT_EQ(dseg.ctcflag, -1);

  intr75(0);
  EXPECT_EQ(dseg.cinflag, 0);
  dseg.ctcflag = 0;
  type("\x1b[P\x03");  // the Ctrl-C is part of the sequence: not Pause
  EXPECT_EQ(rt::chin1(), 0);
  EXPECT_EQ(dseg.scancode, 0);
}

TEST_F(Keys, KeyHitSeesPendingScanCodesAndWaitingBytesOnly) {
  EXPECT_EQ(intr33(), 0);
  type("\x1b[B");
  EXPECT_EQ(intr33(), -1);
  EXPECT_EQ(rt::chin1(), 0);
  EXPECT_EQ(intr33(), -1);  // scan code 80 pending, nothing typed
  EXPECT_EQ(rt::chin1(), 80);
  EXPECT_EQ(intr33(), 0);

  type("ab\r");
  EXPECT_EQ(output_of(rt::chin0).first, 'a');
  EXPECT_EQ(intr33(), 0);  // the rest of the line is not a key hit
  EXPECT_EQ(rt::chin0(), 'b');
}

TEST_F(Keys, OpeningForInputDropsWaitingBytesAndPendingScanCode) {
  type("xyz");
  dseg.scancode = 77;
  rt::openi1();
  EXPECT_EQ(dseg.scancode, 0);
  EXPECT_EQ(intr33(), 0);
  EXPECT_EQ(rt::chin1(), 26);
}

}  // namespace
