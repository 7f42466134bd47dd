#include "core/fatal_signals.h"

#include <setjmp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>

#include "devices/devices.h"

namespace rt {
namespace {

termios saved_terminal;
pid_t owner = 0;  // children made later by fork leave the screen alone
screen_restorer volatile restore_screen = nullptr;

constexpr int fatal_signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS,
                                 SIGFPE,  SIGILL, SIGABRT, SIGINT};

// Room to run the handler when the fault is a stack overflow.
alignas(16) uint8_t handler_stack[64 * 1024];

// A fault inside the screen restorer (a virtual screen cut short under
// the run, say) jumps back here instead of killing the process with the
// wrong cause.
sigjmp_buf restorer_fault;
volatile sig_atomic_t restoring = 0;

void restore_screen_guarded() {
  screen_restorer restore = restore_screen;
  if (!restore) return;
  if (sigsetjmp(restorer_fault, 1) == 0) {
    restoring = 1;
    restore();
  }
  restoring = 0;
}

void on_fatal_signal(int sig) {
  if (restoring) siglongjmp(restorer_fault, 1);
  // The terminal first: nothing after it may keep the user's shell raw.
  if (getpid() == owner) ioctl(0, TCSETSF, &saved_terminal);
  // Output the process wrote but still buffers is not lost.
  write_out5_now();
  write_out3_now();
  if (getpid() == owner) restore_screen_guarded();
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

}  // namespace

void install_fatal_handlers(const termios& saved) {
  saved_terminal = saved;
  owner = getpid();
  stack_t stack{};
  stack.ss_sp = handler_stack;
  stack.ss_size = sizeof handler_stack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = on_fatal_signal;
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int sig : fatal_signals) {
    // A signal ignored at start (SIGHUP under nohup, SIGINT and SIGQUIT
    // for a background job) stays ignored.
    struct sigaction found {};
    if (sigaction(sig, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
  // Raw input delivers Ctrl-Z as a character; a stop request from outside
  // would leave the terminal raw under the shell.
  signal(SIGTSTP, SIG_IGN);
}

void set_screen_restorer(screen_restorer restore) { restore_screen = restore; }

}  // namespace rt
