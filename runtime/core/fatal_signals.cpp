#include "core/fatal_signals.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>

namespace rt {
namespace {

termios saved_terminal;
pid_t owner = 0;  // children made later by fork leave the screen alone
screen_restorer volatile restore_screen = nullptr;

constexpr int fatal_signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS,
                                 SIGFPE,  SIGILL, SIGABRT, SIGINT};

// Room to run the handler when the fault is a stack overflow.
alignas(16) uint8_t handler_stack[64 * 1024];

void on_fatal_signal(int sig) {
  if (getpid() == owner) {
    if (screen_restorer restore = restore_screen) restore();
    ioctl(0, TCSETSF, &saved_terminal);
  }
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
  for (int sig : fatal_signals) sigaction(sig, &action, nullptr);
  // Raw input delivers Ctrl-Z as a character; a stop request from outside
  // would leave the terminal raw under the shell.
  signal(SIGTSTP, SIG_IGN);
}

void set_screen_restorer(screen_restorer restore) { restore_screen = restore; }

}  // namespace rt
