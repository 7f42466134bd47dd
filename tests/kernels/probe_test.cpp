// The machines themselves: what each framebuffer driver accepts, the serial
// console as a raw controlling terminal, fork, shared memory and the exit
// status coming back out, checked with plain system calls (kernels_probe).
#include <gtest/gtest.h>

#include <utility>

#include "kernels/machine.h"

namespace {

using namespace std::chrono_literals;
using findings = std::vector<std::pair<std::string, long>>;

struct probe_case {
  std::string name;
  const kernels::machine_kind& kind;
  std::string program;
  findings expected;
};

// Found on every machine: the terminal, the key typed, the processes.
const findings common = {{"fb_open", 1},   {"get_var", 0},     {"get_fix", 0},     {"mmap", 1},
                         {"mapped_rw", 1}, {"restore_var", 0}, {"tty", 1},         {"raw", 1},
                         {"key", 'k'},     {"shared", 4321},   {"child_status", 5}};

// The legacy driver takes the demo's mode whole, as the Pi's firmware
// framebuffer does, and has no vertical-blank wait. The DRM emulation of
// every ARM machine keeps its one 32-bit mode and refuses the rest.
std::vector<probe_case> cases() {
  std::vector<probe_case> all = {{"x86_vfb",
                                  kernels::x86_vfb(),
                                  rt_test::app_path("kernels_probe"),
                                  {{"start_xres", 1024},
                                   {"start_yres", 768},
                                   {"start_bpp", 16},
                                   {"put_var", 0},
                                   {"now_xres", 800},
                                   {"now_yres_virtual", 1200},
                                   {"now_bpp", 8},
                                   {"line_length", 800},
                                   {"put_cmap", 0},
                                   {"pan", 0},
                                   {"vsync", -1}}}};
  for (const kernels::arm_machine& arm : kernels::arm_machines())
    all.push_back(
        {arm.name,
         arm.kind,
         arm.app("kernels_probe"),
         {{"start_bpp", 32}, {"put_var", -1}, {"now_bpp", 32}, {"put_cmap", -1}, {"pan", -1}}});
  return all;
}

void PrintTo(const probe_case& c, std::ostream* out) { *out << c.name; }

class probe : public testing::TestWithParam<probe_case> {};

TEST_P(probe, DriverTerminalAndProcessesBehaveAsOnThePi) {
  const probe_case& c = GetParam();
  if (auto why = kernels::unavailable(c.kind)) GTEST_SKIP() << *why;
  if (access(c.program.c_str(), X_OK) != 0) GTEST_SKIP() << c.program << " is not built";

  kernels::machine m(c.kind, c.program, std::string("probe_") + c.name);
  ASSERT_TRUE(m.console().wait_for("ready=1", 180s)) << m.console().output();
  // What the probe wrote through its mapping is what the device holds.
  const size_t size = 800 * 1200;
  std::vector<uint8_t> screen = m.dump_framebuffer(size, false, 60s);
  ASSERT_EQ(screen.size(), size);
  size_t wrong = 0;
  for (size_t i = 0; i < size; ++i) wrong += screen[i] != static_cast<uint8_t>(i * 7);
  EXPECT_EQ(wrong, 0u);
  m.console().send("k");
  EXPECT_EQ(m.exit_status(60s), 7) << m.console().output();

  findings all = common;
  all.insert(all.end(), c.expected.begin(), c.expected.end());
  all.emplace_back("page_size", c.kind.page_size);
  all.emplace_back("map_at_4096", c.kind.page_size == 4096);
  for (const auto& [name, value] : all)
    EXPECT_EQ(kernels::value_of(m.console().output(), name), value) << name;
}

INSTANTIATE_TEST_SUITE_P(machines, probe, testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
