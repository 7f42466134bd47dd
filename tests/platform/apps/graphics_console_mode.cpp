// A test application on a stand-in for the console: standard input answers
// the console's mode requests (KDGETMODE, KDSETMODE) as a virtual terminal
// in text mode would, and each mode set is appended to the file named by
// CONSOLE_LOG as "graphics" or "text". It sets mode 0x13, says "drawn" and
// returns; the shutdown waits for a key.
#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>

#include "core/core.h"
#include "runtime.h"

namespace {

unsigned long console_mode = KD_TEXT;

void log_mode(unsigned long mode) {
  const char* path = std::getenv("CONSOLE_LOG");
  const int fd = path ? open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644) : -1;
  if (fd < 0) return;
  const bool text = mode == KD_TEXT;
  if (write(fd, text ? "text\n" : "graphics\n", text ? 5 : 9) < 0) {
  }
  close(fd);
}

}  // namespace

// Every ioctl of the program comes here; all but the console's go on to
// the kernel. (Only async-signal-safe steps: the fatal path calls it.)
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept {
  va_list args;
  va_start(args, request);
  const unsigned long arg = va_arg(args, unsigned long);
  va_end(args);
  if (fd == 0 && request == KDGETMODE) {
    *reinterpret_cast<int*>(arg) = static_cast<int>(console_mode);
    return 0;
  }
  if (fd == 0 && request == KDSETMODE) {
    console_mode = arg;
    log_mode(arg);
    return 0;
  }
  return static_cast<int>(syscall(SYS_ioctl, fd, request, arg));
}

extern "C" int32_t progrm() {
  intr45(0x13);
  rt::text("drawn");
  return 0;
}
