// Boots a real Linux kernel in QEMU with a tiny initramfs (busybox, the
// init script of this folder, the kernel's modules and one static program)
// and runs that program on the machine's serial console, which the test
// reaches through the pty harness. Kernels and busybox come from Debian's
// packages (scripts/kernel-images.sh), cached under build/kernels.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/pty_app.h"

namespace kernels {

struct machine_kind {
  std::string images;                 // its kernel's name in scripts/kernel-images.sh
  std::string qemu;                   // the emulator's program
  std::vector<std::string> hardware;  // emulator options for the board and devices
  std::string console;                // the kernel's name for the serial console
  std::string module_parameters;      // for every module named here: "name.ko parameters"
  // A second line to the host that answers framebuffer dumps: the guest's
  // tty and the emulator options that attach the chardev "control" to it.
  std::string control_tty;
  std::vector<std::string> control_hardware;
  long page_size = 4096;  // of its kernel
};

// x86_64 with the legacy virtual framebuffer vfb, started at 1024 x 768 x 16.
const machine_kind& x86_vfb();
// 32-bit ARM (virt board) with a virtio GPU and the DRM fbdev emulation.
const machine_kind& arm_virtio_gpu();
// 64-bit ARM (virt board, Cortex-A53) with the same virtio GPU.
const machine_kind& arm64_virtio_gpu();
// The 32-bit ARM machine on Debian's 6.12 kernel, that of current
// Raspberry Pi OS.
const machine_kind& arm_612_virtio_gpu();
// 64-bit ARM with the Raspberry Pi 5's core (Cortex-A76) and its default
// kernel's 16 KiB pages (Debian's 6.12 arm64-16k), with the same virtio GPU.
const machine_kind& arm64_16k_virtio_gpu();

// Prepares the kernel images of the kind; gives why it cannot run here, or
// nothing when it can.
std::optional<std::string> unavailable(const machine_kind& kind);

// Where the ARM build keeps its test applications.
std::string arm_app_path(const std::string& name);
// Where the 64-bit ARM build keeps its test applications.
std::string arm64_app_path(const std::string& name);

// A machine with the virtio GPU, the build whose programs it runs and that
// build's viewer. They all run the same tests and must find the same.
struct arm_machine {
  std::string name;  // of its test cases
  const machine_kind& kind;
  std::string (*app)(const std::string& name);
  std::string viewer;
};
const std::vector<arm_machine>& arm_machines();
inline void PrintTo(const arm_machine& m, std::ostream* out) { *out << m.name; }

// What /dev/fb0 of a machine reports about itself.
struct framebuffer_shape {
  int width = 0, height = 0, bits_per_pixel = 0;
  size_t stride = 0;  // bytes per row
};

class machine {
 public:
  // Boots the kind with program (a path on the host) as the one to run;
  // also are more files for its /apps, and watch names the program whose
  // children a dump waits for when that is not program (a viewer's).
  // settings are more words for the kernel command line (init.sh lists
  // its own; NAME=value words reach the program's environment).
  machine(const machine_kind& kind, const std::string& program, const std::string& label,
          const std::vector<std::string>& also = {}, const std::string& watch = "",
          const std::vector<std::string>& settings = {});
  ~machine();
  machine(const machine&) = delete;
  machine& operator=(const machine&) = delete;

  rt_test::pty_app& console() { return *console_; }
  // Waits for the program's end and gives its exit status as init saw it
  // (128 + n after signal n); nothing when the machine did not report.
  std::optional<int> exit_status(std::chrono::milliseconds timeout);
  // The first bytes of /dev/fb0; after_children waits first until the
  // program has forked and all its children have ended. Empty on failure.
  std::vector<uint8_t> dump_framebuffer(size_t bytes, bool after_children,
                                        std::chrono::milliseconds timeout);
  // The geometry of /dev/fb0; nothing on failure.
  std::optional<framebuffer_shape> describe_framebuffer(std::chrono::milliseconds timeout);
  // Waits until the program has forked (the demo's sorters run).
  bool wait_forked(std::chrono::milliseconds timeout);
  // The text of the first virtual console, its rows one after another.
  std::string console_text(std::chrono::milliseconds timeout);
  // Types a key on the machine's keyboard (QEMU's sendkey: "9", "esc",
  // "w"), held for hold_ms milliseconds (QEMU's default when 0).
  void press(const std::string& key, int hold_ms = 0);
  // Ends a machine booted with hold=1 once its program has ended.
  void power_off(std::chrono::milliseconds timeout);

 private:
  // Sends a request on the control line and reads the answer's first line.
  std::string request(const std::string& line, std::chrono::steady_clock::time_point deadline);

  std::string work_;
  int control_in_ = -1;
  int control_out_ = -1;
  int monitor_in_ = -1;
  int monitor_out_ = -1;
  bool held_ = false;  // the machine stays up after the program
  std::unique_ptr<rt_test::pty_app> console_;
};

// The "name=value" number that a program printed on a line of its own.
std::optional<long> value_of(const std::string& output, const std::string& name);

}  // namespace kernels
