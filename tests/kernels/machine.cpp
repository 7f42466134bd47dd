/*
 * Builds a QEMU guest around one program and carries the host's side of the talk with it. The
 * constructor packs an initramfs, assembles the emulator's options and starts it last; from then
 * on the pty console, the control pipe and the monitor pipe are separate channels. Dumps,
 * geometry, fork waits and console text go through request, which waits for CONTROL UP on the
 * console, sends one line and reads one answer line; some answers announce a payload that the
 * caller then reads from the same pipe. Tests call unavailable before making a machine, because it
 * prepares the images copied here.
 */
#include "kernels/machine.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace kernels {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string images(const machine_kind& kind) {
  return std::string(KERNELS_CACHE) + "/" + kind.images;
}

// A file that cannot be opened reads as an empty string, not as an error, so a missing
// modules.list gives an empty load list.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Any status other than zero throws with the whole command in the message; callers need no check
// of their own.
void shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

bool on_path(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The modules in load order, each with the parameters the kind gives it.
std::string modules_load(const machine_kind& kind) {
  std::istringstream names(read_file(images(kind) + "/modules.list"));
  std::string load;
  for (std::string name; std::getline(names, name);) {
    // The list decides what is loaded and in which order; module_parameters only replaces lines.
    // For x86_vfb the line "vfb.ko" becomes "vfb.ko vfb_enable=1 ...". The space added to the name
    // in the comparison keeps a module from taking the entry of another whose name merely starts
    // the same, and the last matching entry wins.
    std::string line = name;
    std::istringstream given(kind.module_parameters);
    for (std::string entry; std::getline(given, entry);)
      if (entry.rfind(name + " ", 0) == 0) line = entry;
    load += line + "\n";
  }
  return load;
}

// The initramfs: busybox, init, the modules and the program, as newc cpio.
fs::path initramfs(const machine_kind& kind, const std::vector<std::string>& programs,
                   const fs::path& work) {
  // copy_file throws when its target exists, so the tree has to start empty.
  const fs::path root = work / "root";
  fs::remove_all(root);
  for (const char* d : {"bin", "apps", "modules"}) fs::create_directories(root / d);
  fs::copy_file(images(kind) + "/busybox", root / "bin/busybox");
  fs::copy_file(std::string(KERNELS_SOURCE_DIR) + "/init.sh", root / "init");
  // The kernel executes /init directly and cpio records the file's mode, so the execute bit must
  // be set before packing.
  fs::permissions(root / "init", fs::perms::owner_all, fs::perm_options::add);
  for (const auto& module : fs::directory_iterator(images(kind) + "/modules"))
    fs::copy_file(module.path(), root / "modules" / module.path().filename());
  write_file(root / "modules.load", modules_load(kind));
  for (const auto& program : programs)
    fs::copy_file(program, root / "apps" / fs::path(program).filename());
  const fs::path image = work / "initramfs.cpio";
  // Running find inside root makes the archive's names relative to the guest's root directory. The
  // image is written beside root, not in it, so the archive does not pick itself up.
  shell("cd '" + root.string() + "' && find . | cpio -o -H newc --quiet > '" + image.string() +
        "'");
  return image;
}

// Reads exactly size bytes from fd before the deadline.
bool read_exactly(int fd, std::string& into, size_t size,
                  std::chrono::steady_clock::time_point deadline) {
  // size is the total length wanted in into, including what it already holds, which lets request
  // grow a string byte by byte. Each poll lasts at most 100 ms before the deadline is looked at
  // again. No read asks for more than is still missing, so bytes beyond size stay in the pipe for
  // the next reader. On false, into keeps what had arrived.
  while (into.size() < size) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::min<long>(left.count(), 100))) <= 0) continue;
    char buffer[65536];
    ssize_t n = read(fd, buffer, std::min(sizeof buffer, size - into.size()));
    if (n > 0) into.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

// Kinds are function statics: arm_machine and the tests' cases hold references to them, which stay
// valid to the end of the run. The control port is ttyS1 because the constructor puts "-serial
// stdio" on the command line before control_hardware, making the console the first serial port.
const machine_kind& x86_vfb() {
  static const machine_kind kind{
      "amd64",
      "qemu-system-x86_64",
      {"-accel", "tcg", "-m", "256"},
      "ttyS0",
      "vfb.ko vfb_enable=1 videomemorysize=8388608 mode_option=1024x768-16",
      "ttyS1",
      {"-serial", "chardev:control"}};
  return kind;
}

const machine_kind& arm_virtio_gpu() {
  static const machine_kind kind{
      "armhf",
      "qemu-system-arm",
      // The board's power button (gpio-keys) is event0, the keyboard after it.
      {"-M", "virt", "-m", "256", "-global", "virtio-mmio.force-legacy=false", "-device",
       "virtio-gpu-device", "-device", "virtio-keyboard-device"},
      "ttyAMA0",
      "",
      "vport0p1",
      {"-device", "virtio-serial-device", "-device", "virtserialport,chardev=control"}};
  return kind;
}

const machine_kind& arm64_virtio_gpu() {
  static const machine_kind kind{
      "arm64",
      "qemu-system-aarch64",
      {"-M", "virt", "-cpu", "cortex-a53", "-m", "256", "-global", "virtio-mmio.force-legacy=false",
       // No power button here: a tablet, probed first, is event0.
       "-device", "virtio-gpu-device", "-device", "virtio-keyboard-device", "-device",
       "virtio-tablet-device"},
      "ttyAMA0",
      "",
      "vport0p1",
      {"-device", "virtio-serial-device", "-device", "virtserialport,chardev=control"}};
  return kind;
}

const machine_kind& arm_612_virtio_gpu() {
  // Works on a copy, so the base kind stays as it is while changes to its devices carry over to
  // this one.
  static const machine_kind kind = [] {
    machine_kind k = arm_virtio_gpu();
    k.images = "armhf-6.12";
    return k;
  }();
  return kind;
}

const machine_kind& arm64_16k_virtio_gpu() {
  static const machine_kind kind = [] {
    machine_kind k = arm64_virtio_gpu();
    k.images = "arm64-16k";
    // Replaces the core by its exact text: if the base kind names another one, nothing matches and
    // the core stays as it was.
    std::replace(k.hardware.begin(), k.hardware.end(), std::string("cortex-a53"),
                 std::string("cortex-a76"));
    // Not handed to QEMU; it records what the kernel image was built with, for tests to compare
    // with what the guest reports.
    k.page_size = 16384;
    return k;
  }();
  return kind;
}

// The result is a reason to skip a test. A failing image script is different: shell throws, so the
// test fails instead of being skipped. A file called unavailable in the image directory supplies
// its text as the reason.
std::optional<std::string> unavailable(const machine_kind& kind) {
  if (!on_path(kind.qemu)) return kind.qemu + " is not installed";
  if (!on_path("cpio")) return "cpio is not installed";
  // Does nothing once the images are there.
  shell(std::string("'") + KERNELS_SCRIPT + "' " + kind.images + " '" + KERNELS_CACHE + "'");
  const std::string dir = images(kind);
  if (fs::exists(dir + "/unavailable")) return read_file(dir + "/unavailable");
  return std::nullopt;
}

std::string arm_app_path(const std::string& name) {
  return std::string(KERNELS_ARM_APPS) + "/" + name;
}

std::string arm64_app_path(const std::string& name) {
  return std::string(KERNELS_ARM64_APPS) + "/" + name;
}

const std::vector<arm_machine>& arm_machines() {
  // The names become test case names and parts of the work directories' labels, so they must be
  // distinct and made of letters, digits and underscores.
  static const std::vector<arm_machine> all = {
      {"arm_virtio_gpu", arm_virtio_gpu(), arm_app_path, KERNELS_ARM_VIEWER},
      {"arm_612_virtio_gpu", arm_612_virtio_gpu(), arm_app_path, KERNELS_ARM_VIEWER},
      {"arm64_virtio_gpu", arm64_virtio_gpu(), arm64_app_path, KERNELS_ARM64_VIEWER},
      {"arm64_16k_virtio_gpu", arm64_16k_virtio_gpu(), arm64_app_path, KERNELS_ARM64_VIEWER}};
  return all;
}

machine::machine(const machine_kind& kind, const std::string& program, const std::string& label,
                 const std::vector<std::string>& also, const std::string& watch,
                 const std::vector<std::string>& settings)
    : work_(std::string(KERNELS_WORK) + "/" + label) {
  // The label alone names the directory, so two machines alive together need different labels.
  // Clearing it also matters for the pipes below, as mkfifo fails on an existing path.
  fs::remove_all(work_);
  fs::create_directories(work_);
  std::vector<std::string> programs = also;
  programs.push_back(program);
  const fs::path image = initramfs(kind, programs, work_);
  const std::string run = fs::path(program).filename().string();

  // run= carries only the file name because the initramfs puts all programs directly in /apps.
  // With panic=-1 a kernel panic reboots at once, and -no-reboot turns that into QEMU's exit, so a
  // crashed guest does not linger.
  std::string command_line = "console=" + kind.console + " quiet panic=-1 rdinit=/init run=" + run;
  if (!watch.empty()) command_line += " watch=" + watch;
  for (const std::string& word : settings) {
    command_line += " " + word;
    // Only the exact word hold=1 counts; exit_status later chooses its way of waiting by this
    // flag.
    held_ = held_ || word == "hold=1";
  }
  std::vector<std::string> args = kind.hardware;
  for (const char* a :
       {"-nodefaults", "-no-user-config", "-display", "none", "-no-reboot", "-serial", "stdio"})
    args.push_back(a);
  if (!kind.control_tty.empty()) {
    // The control line: QEMU reads control.in and writes control.out.
    const std::string base = work_ + "/control";
    for (const char* end : {".in", ".out"})
      if (mkfifo((base + end).c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    // Opening a FIFO for both reading and writing does not block on Linux while QEMU has yet to
    // open its end, and keeps the pipe from reporting end of file. O_CLOEXEC keeps these
    // descriptors out of the emulator process.
    control_in_ = open((base + ".in").c_str(), O_RDWR | O_CLOEXEC);
    control_out_ = open((base + ".out").c_str(), O_RDWR | O_CLOEXEC);
    args.insert(args.end(), {"-chardev", "pipe,id=control,path=" + base});
    args.insert(args.end(), kind.control_hardware.begin(), kind.control_hardware.end());
    command_line += " control=" + kind.control_tty;
  }
  // QEMU's monitor, for typing on the machine's keyboard.
  const std::string monitor = work_ + "/monitor";
  for (const char* end : {".in", ".out"})
    if (mkfifo((monitor + end).c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
  monitor_in_ = open((monitor + ".in").c_str(), O_RDWR | O_CLOEXEC);
  // Non-blocking, unlike the control pipe, because press empties it until nothing is left.
  monitor_out_ = open((monitor + ".out").c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  args.insert(args.end(), {"-chardev", "pipe,id=monitor,path=" + monitor, "-mon",
                           "chardev=monitor,mode=readline"});
  // The command line is used here, so every word, control= included, must have been appended
  // before.
  args.insert(args.end(), {"-kernel", images(kind) + "/vmlinuz", "-initrd", image.string(),
                           "-append", command_line});
  console_ = std::make_unique<rt_test::pty_app>(kind.qemu, args);
}

machine::~machine() {
  // The console object goes first, while this side's pipe ends are still open. The descriptors
  // stay at -1 where the kind has no control line.
  console_.reset();
  if (control_in_ >= 0) close(control_in_);
  if (control_out_ >= 0) close(control_out_);
  if (monitor_in_ >= 0) close(monitor_in_);
  if (monitor_out_ >= 0) close(monitor_out_);
}

std::optional<int> machine::exit_status(std::chrono::milliseconds timeout) {
  static const std::regex reported("EXIT=([0-9]+)\r*\n");
  // EXIT= can arrive before its digits do. The pattern therefore demands the line's end, so that a
  // partly received EXIT=139 is not taken for 1. The waits that follow, up to 5 s or 30 s, come on
  // top of timeout.
  if (!console_->wait_for("EXIT=", timeout)) return std::nullopt;
  std::smatch m;
  if (held_) {  // the machine stays up: read until the whole line is there
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!std::regex_search(console_->output(), m, reported) &&
           std::chrono::steady_clock::now() < deadline)
      console_->drain(100ms);
  } else {
    console_->wait_exit(30s);  // init powers the machine off
  }
  if (!std::regex_search(console_->output(), m, reported)) return std::nullopt;
  return std::stoi(m[1]);
}

std::string machine::request(const std::string& line,
                             std::chrono::steady_clock::time_point deadline) {
  if (control_in_ < 0) throw std::logic_error("this machine has no control line");
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // A deadline already past gives a negative remainder, which is raised to zero. Running out of
  // time yields an empty answer, whereas a request that cannot be written whole throws.
  if (!console_->wait_for("CONTROL UP", std::max(left, 0ms))) return "";
  const std::string text = line + "\n";
  if (write(control_in_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    throw std::runtime_error("control line refused the request");
  std::string answer;
  // Reads one byte at a time because a payload may follow the newline directly; a larger read
  // would swallow its start.
  while (answer.empty() || answer.back() != '\n')
    if (!read_exactly(control_out_, answer, answer.size() + 1, deadline)) return "";
  return answer;
}

std::vector<uint8_t> machine::dump_framebuffer(size_t bytes, bool after_children,
                                               std::chrono::milliseconds timeout) {
  // One deadline covers both the header and the payload.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const std::string header =
      request("dump " + std::to_string(bytes) + (after_children ? " children" : ""), deadline);
  const size_t at = header.rfind("dump ");
  if (at == std::string::npos) return {};
  std::string packed;
  // The number is the length of the packed data, not of the framebuffer: "dump 5120" means that
  // 5120 gzip bytes follow, and the 5 skips "dump ".
  if (!read_exactly(control_out_, packed, std::stoul(header.substr(at + 5)), deadline)) return {};

  write_file(work_ + "/fb.gz", packed);
  shell("gzip -dc '" + work_ + "/fb.gz' > '" + work_ + "/fb.raw'");
  const std::string raw = read_file(work_ + "/fb.raw");
  return {raw.begin(), raw.end()};
}

std::optional<framebuffer_shape> machine::describe_framebuffer(std::chrono::milliseconds timeout) {
  static const std::regex described("describe ([0-9]+),([0-9]+) ([0-9]+) ([0-9]+)");
  const std::string answer = request("describe", std::chrono::steady_clock::now() + timeout);
  std::smatch m;
  if (!std::regex_search(answer, m, described)) return std::nullopt;
  // For example "describe 800,600 32 3200" gives 800 by 600 pixels of 32 bits in rows of 3200
  // bytes.
  return framebuffer_shape{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoul(m[4])};
}

bool machine::wait_forked(std::chrono::milliseconds timeout) {
  // A timeout gives an empty answer, which does not contain the word and so counts as false.
  return request("forked", std::chrono::steady_clock::now() + timeout).find("forked") !=
         std::string::npos;
}

std::string machine::console_text(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const std::string header = request("text", deadline);
  const size_t at = header.rfind("text ");
  if (at == std::string::npos) return "";
  std::string text;
  // Framed like a dump, but the payload is the plain text itself, with no unpacking.
  if (!read_exactly(control_out_, text, std::stoul(header.substr(at + 5)), deadline)) return "";
  return text;
}

void machine::press(const std::string& key, int hold_ms) {
  char discard[4096];
  // Emptied before each key so that old output does not pile up in the pipe; the read fails once
  // it is empty, which ends the loop.
  while (read(monitor_out_, discard, sizeof discard) > 0) {  // the monitor's echo and prompts
  }
  // press("w", 3000) sends "sendkey w 3000"; the call returns without waiting for the key's
  // release.
  std::string line = "sendkey " + key;
  if (hold_ms > 0) line += " " + std::to_string(hold_ms);
  line += "\n";
  if (write(monitor_in_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    throw std::runtime_error("the monitor refused " + line);
}

void machine::power_off(std::chrono::milliseconds timeout) {
  const std::string line = "poweroff\n";
  // Written directly, not through request, since no answer is awaited. Without a control line this
  // does nothing.
  if (control_in_ >= 0 && write(control_in_, line.data(), line.size()) > 0)
    console_->wait_exit(timeout);
}

std::optional<long> value_of(const std::string& output, const std::string& name) {
  // The name must start a line, so "size" is not found in "page_size=4096", and the line must be
  // complete. The name enters the pattern unescaped and must hold no regex characters. The first
  // such line wins.
  const std::regex line("(^|\n)" + name + "=(-?[0-9]+)\r*\n");
  std::smatch m;
  if (!std::regex_search(output, m, line)) return std::nullopt;
  return std::stol(m[2]);
}

}  // namespace kernels
