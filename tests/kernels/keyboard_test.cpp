// The held-key state on the ARM machines, whose power button (gpio-keys)
// is event0 and whose virtio keyboard comes after it: intr93 must report
// the keys held on the keyboard.
#include <gtest/gtest.h>

#include <regex>

#include "kernels/machine.h"

namespace {

using namespace std::chrono_literals;

class keyboard : public testing::TestWithParam<kernels::arm_machine> {};

TEST_P(keyboard, KeysHeldOnAKeyboardAfterAnotherEventDevice) {
  const kernels::arm_machine& c = GetParam();
  if (auto why = kernels::unavailable(c.kind)) GTEST_SKIP() << *why;
  const std::string program = c.app("kernels_keys");
  if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << program << " is not built";

  kernels::machine m(c.kind, program, std::string("keyboard_") + c.name);
  ASSERT_TRUE(m.console().wait_for("KEYS READY", 180s)) << m.console().output();
  const std::string& out = m.console().output();
  std::smatch first, keyboard;
  ASSERT_TRUE(std::regex_search(out, first, std::regex("input event0: ([^\r\n]*)"))) << out;
  EXPECT_EQ(first[1].str().find("Keyboard"), std::string::npos) << "event0 is the keyboard";
  EXPECT_TRUE(
      std::regex_search(out, keyboard, std::regex("input event[1-9][0-9]*: [^\r\n]*Keyboard")))
      << out;

  m.press("w", 3000);
  EXPECT_TRUE(m.console().wait_for("KEYS=524288", 60s)) << m.console().output();  // W: bit 19
  m.press("esc", 1000);
  EXPECT_EQ(m.exit_status(60s), 0) << m.console().output();
}

INSTANTIATE_TEST_SUITE_P(machines, keyboard, testing::ValuesIn(kernels::arm_machines()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
