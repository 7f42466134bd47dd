// Probes the machine underneath the run-time with the plain system calls:
// the kernel's page size, what the framebuffer driver accepts (mode, colour map, panning, vertical
// blank, shared mapping), whether standard input is a raw terminal, and
// whether fork and shared memory work. One "name=value" line per finding;
// the exit status is 7 so that the caller sees it come back.
#include <fcntl.h>
#include <linux/fb.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runtime.h"

namespace {

void say(const char* name, long value) {
  char line[128];
  int n = std::snprintf(line, sizeof line, "%s=%ld\n", name, value);
  if (write(1, line, static_cast<size_t>(n)) < 0) _exit(99);
}

// 800 x 600 at 8 bits with a second page, as the demo's mode asks.
void probe_framebuffer() {
  int fd = open("/dev/fb0", O_RDWR);
  say("fb_open", fd >= 0);
  if (fd < 0) return;
  fb_var_screeninfo start{};
  say("get_var", ioctl(fd, FBIOGET_VSCREENINFO, &start));
  say("start_xres", start.xres);
  say("start_yres", start.yres);
  say("start_bpp", start.bits_per_pixel);

  fb_var_screeninfo var = start;
  var.xres = var.xres_virtual = 800;
  var.yres = 600;
  var.yres_virtual = 1200;
  var.bits_per_pixel = 8;
  say("put_var", ioctl(fd, FBIOPUT_VSCREENINFO, &var));
  fb_var_screeninfo now{};
  ioctl(fd, FBIOGET_VSCREENINFO, &now);
  say("now_xres", now.xres);
  say("now_yres_virtual", now.yres_virtual);
  say("now_bpp", now.bits_per_pixel);

  fb_fix_screeninfo fix{};
  say("get_fix", ioctl(fd, FBIOGET_FSCREENINFO, &fix));
  say("line_length", fix.line_length);
  say("smem_len", fix.smem_len);

  uint16_t red[256], green[256], blue[256];
  for (int i = 0; i < 256; ++i) red[i] = green[i] = blue[i] = static_cast<uint16_t>(i << 8);
  fb_cmap cmap{0, 256, red, green, blue, nullptr};
  say("put_cmap", ioctl(fd, FBIOPUTCMAP, &cmap));

  const size_t size = 800 * 1200;
  void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  say("mmap", map != MAP_FAILED);
  if (map != MAP_FAILED && size <= fix.smem_len) {
    auto* bytes = static_cast<uint8_t*>(map);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
    bool same = true;
    for (size_t i = 0; i < size; ++i) same = same && bytes[i] == static_cast<uint8_t>(i * 7);
    say("mapped_rw", same);
  }

  // A kernel maps a file only from multiples of its page size: a
  // virtual screen's pixels, 4096 bytes into its file, are none on 16 KiB.
  void* at_4096 = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 4096);
  say("map_at_4096", at_4096 != MAP_FAILED);
  if (at_4096 != MAP_FAILED) munmap(at_4096, 4096);

  fb_var_screeninfo pan = now;
  pan.yoffset = now.yres;
  say("pan", ioctl(fd, FBIOPAN_DISPLAY, &pan));
  uint32_t display = 0;
  say("vsync", ioctl(fd, FBIO_WAITFORVSYNC, &display));
  say("restore_var", ioctl(fd, FBIOPUT_VSCREENINFO, &start));
}

// The run-time's start-up has put standard input into raw mode.
void probe_terminal() {
  termios t{};
  say("tty", tcgetattr(0, &t) == 0);
  say("raw", (t.c_lflag & (ICANON | ECHO | ISIG)) == 0 && t.c_cc[VMIN] == 1);
  say("ready", 1);
  unsigned char key = 0;
  say("key", read(0, &key, 1) == 1 ? key : -1);
}

void probe_processes() {
  // The run-time's SIGCHLD handler reaps every ended child: held back, it
  // cannot take the status before waitpid does.
  sigset_t child_ended, before;
  sigemptyset(&child_ended);
  sigaddset(&child_ended, SIGCHLD);
  sigprocmask(SIG_BLOCK, &child_ended, &before);
  auto* shared = static_cast<volatile int32_t*>(
      mmap(nullptr, 4, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  *shared = 0;
  pid_t child = fork();
  if (child == 0) {
    *shared = 4321;
    _exit(5);
  }
  int status = 0;
  waitpid(child, &status, 0);
  say("child_status", WEXITSTATUS(status));
  say("shared", *shared);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace

extern "C" int32_t progrm() {
  say("page_size", sysconf(_SC_PAGESIZE));
  probe_framebuffer();
  probe_processes();
  probe_terminal();
  return 7;
}
