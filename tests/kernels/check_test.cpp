// pirt-check on every machine, as a user runs it at a Pi's console: its
// report of the real driver, keyboards and processor, and the framebuffer
// left as it was (mode and every byte of its memory).
#include <gtest/gtest.h>

#include "kernels/machine.h"

namespace {

using namespace std::chrono_literals;

struct check_case {
  std::string name;
  const kernels::machine_kind& kind;
  std::string program;
  int status;
  std::vector<std::string> lines;  // whole lines of the report
};

// On every machine: the check runs as root, and the kernel's page size.
std::vector<std::string> common(const kernels::machine_kind& kind) {
  return {"groups: running as root: every device opens",
          "division: the processor's divide instruction",
          "page size: " + std::to_string(kind.page_size) + " bytes" +
              (kind.page_size > 4096 ? ", as on the Pi 5: the run-time maps by it" : "")};
}

const std::string relayed =
    " through the relay: the device keeps its own mode, and the run-time shows its in-memory "
    "screen there, converted and centred";

std::vector<check_case> cases() {
  // vfb keeps blue in the high bits of its 16- and 32-bit pixels, which the
  // run-time draws the other way round: only 8-bit modes go to the device.
  // The machine has no keyboard, and says so.
  std::vector<check_case> all = {
      {"x86_vfb",
       kernels::x86_vfb(),
       rt_test::app_path("kernels_check"),
       1,
       {"framebuffer: /dev/fb0 (Virtual FB): 1024 x 768, 16 bits, BGR565, 2048 bytes a row",
        "8-bit modes: 800 x 600 on the device itself", "16-bit modes: 800 x 600" + relayed,
        "32-bit modes: 800 x 600" + relayed,
        "vertical blank: the device has no wait: intr98 gives -1 at once in its own modes",
        "keyboards: 0 found in /dev/input",
        "  what to do: plug in a keyboard: without one intr93 reports no key held",
        "mouse: /dev/input/mice: opens; intr86 and intr87 read it", "pirt-check: 1 thing to do"}}};
  // The DRM emulation keeps its one mode: every other goes to the relay.
  // The keyboard comes after a power button (32-bit) or a tablet (64-bit).
  for (const kernels::arm_machine& arm : kernels::arm_machines()) {
    const bool arm64 = arm.name.rfind("arm64", 0) == 0;
    all.push_back(
        {arm.name,
         arm.kind,
         arm.app("kernels_check"),
         0,
         {"framebuffer: /dev/fb0 (virtio_gpudrmfb): 1280 x 800, 32 bits, XRGB8888, 5120 bytes a "
          "row",
          "8-bit modes: 800 x 600" + relayed, "16-bit modes: 800 x 600" + relayed,
          "32-bit modes: 800 x 600" + relayed,
          "vertical blank: the device waits for it: intr98 gives 0",
          std::string("input /dev/input/event0 (") + (arm64 ? "QEMU Virtio Tablet" : "gpio-keys") +
              "): no keyboard: it lacks letter keys",
          "input /dev/input/event1 (QEMU Virtio Keyboard): a keyboard",
          "keyboards: 1 found in /dev/input",
          "mouse: /dev/input/mice: opens; intr86 and intr87 read it",
          "pirt-check: nothing to do"}});
  }
  return all;
}

void PrintTo(const check_case& c, std::ostream* out) { *out << c.name; }

class check : public testing::TestWithParam<check_case> {};

TEST_P(check, ReportsTheMachineAndChangesNothing) {
  const check_case& c = GetParam();
  if (auto why = kernels::unavailable(c.kind)) GTEST_SKIP() << *why;
  if (access(c.program.c_str(), X_OK) != 0) GTEST_SKIP() << c.program << " is not built";
  kernels::machine m(c.kind, std::string(KERNELS_SOURCE_DIR) + "/apps/kernels_check.sh",
                     std::string("check_") + c.name, {c.program});
  const std::optional<int> status = m.exit_status(180s);
  std::string report;
  for (char ch : m.console().output())
    if (ch != '\r') report += ch;
  EXPECT_EQ(kernels::value_of(report, "mode_unchanged"), 1) << report;
  EXPECT_EQ(kernels::value_of(report, "pixels_unchanged"), 1) << report;
  std::vector<std::string> lines = common(c.kind);
  lines.insert(lines.end(), c.lines.begin(), c.lines.end());
  for (const std::string& line : lines)
    EXPECT_NE(("\n" + report).find("\n" + line + "\n"), std::string::npos) << line << "\n"
                                                                           << report;
  EXPECT_EQ(status, c.status) << report;
}

INSTANTIATE_TEST_SUITE_P(machines, check, testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
