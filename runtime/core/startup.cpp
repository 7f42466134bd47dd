// The process entry: start-up, the application body and the shutdown.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>

#include "core/core.h"
#include "core/fatal_signals.h"
#include "core/standard_streams.h"
#include "core/terminal.h"
#include "devices/devices.h"
#include "graphics/graphics.h"
#include "numbers/numbers.h"
#include "platform/device_open.h"
#include "platform/keyboard_device.h"
#include "platform/paths.h"
#include "runtime.h"

namespace rt {
namespace {

termios saved_terminal;  // as the start-up found it

// The part of start-up that is repeated at every restart.
void setint() {
  dseg.hexdigits = 8;
  ranint();
  fullwind();
  openi3();
  openo3();
}

// Appends the command-line words, each followed by a blank, then CR.
void command_line_to_device8() {
  for (int32_t i = 1; i < dseg.argc; ++i) {
    for (const char* p = dseg.argv[i]; *p; ++p) psout(static_cast<uint8_t>(*p));
    psout(' ');
  }
  psout(13);
}

// Records the exit point, prepares the run (again at every restart) and
// runs the body; every way back, from the preparation too, lands here.
exit_request startvelk(int32_t (*body)()) {
  dseg.stkptr = reinterpret_cast<void*>(&startvelk);
  try {
    setint();
    command_line_to_device8();
    return exit_request{body(), false};
  } catch (const exit_request& request) {
    return request;
  }
}

// A shutdown step: a fatal error raised inside it ends only that step.
template <typename Step>
void shutdown_step(Step step) {
  try {
    step();
  } catch (const exit_request&) {
  }
}

// The block printer's bytes, then buffered file output written and never
// closed: neither is lost at the end.
void write_out_buffers() {
  shutdown_step([] { close5(); });
  shutdown_step([] { close3(); });
}

// The shutdown: buffered output written, the start-up mode restored (after
// a key, at the body's end), a pending error reported, the second page
// given back and the terminal restored.
enum class key_wait { when_mode_changed, never };

void shut_down(key_wait wait) {
  write_out_buffers();
  shutdown_step([wait] {
    if (!mode_changed()) return;
    if (wait == key_wait::when_mode_changed && !dseg.ctcflag) {
      // Ctrl-C ends the wait as any key does: its exit request must not
      // end the step before the mode is restored.
      try {
        chin1();
      } catch (const exit_request&) {
      }
    }
    intr45(3);
  });
  shutdown_step([] {
    if (dseg.errnum != 0) report_error();
  });
  shutdown_step([] { nopage2(); });
  write_terminal(saved_terminal);
}

}  // namespace

void reapzombies(int) {
  int saved = errno;
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  errno = saved;
}

}  // namespace rt

int rt_main(int argc, char** argv, int32_t (*body)()) {
  using namespace rt;
  secure_standard_streams();
  heap_map();  // the frame heap is there from the program's load on
  saved_terminal = read_terminal();
  install_fatal_handlers(saved_terminal);
  setraw();
  dseg.errnum = 0;
  dseg.traps = -1;
  setfbp();
  intr85();
  dseg.argc = argc;
  dseg.argv = argv;
  signal(SIGCHLD, reapzombies);
  dseg.kdfd = open_keyboards();
  dseg.printfd = open_device(printer_path(), O_WRONLY);
  openo5();
  // Output that a process buffered before a fork is written by that
  // process alone; the child writes only what it buffers itself.
  pthread_atfork(nullptr, nullptr, forget_inherited_output);

  exit_request result{};
  do {
    heap_reset();  // restart: the frame heap begins again at heaplo
    result = startvelk(body);
  } while (result.restart);

  shut_down(key_wait::when_mode_changed);
  return result.status;
}

namespace rt {

void leave_process(int32_t status) {
  if (owns_terminal()) {
    shut_down(key_wait::never);
  } else {
    write_out_buffers();  // the rest of the shutdown is the terminal owner's
  }
  std::exit(status);
}

}  // namespace rt
