#include "core/fatal_signals.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>

#include "core/kernel_signals.h"
#include "devices/devices.h"

namespace rt {
namespace {

termios saved_terminal;
pid_t owner = 0;  // children made later by fork leave the screen alone
pthread_t main_thread;
pid_t main_thread_id = 0;
screen_restorer volatile restore_screen = nullptr;

// Every signal whose default action ends the process, except SIGPIPE,
// which the start-up drops so that a write to a reader that has gone
// fails instead. A fault is raised in the thread that made it, and the
// kernel kills the process at once when that thread holds it off: faults
// are never held. The other signals wait while the first one is handled.
struct fatal_signal {
  int sig;
  bool fault;
};
constexpr fatal_signal fatal_signals[] = {
    {SIGHUP, false},  {SIGINT, false},    {SIGQUIT, false}, {SIGILL, true},     {SIGTRAP, true},
    {SIGABRT, false}, {SIGBUS, true},     {SIGFPE, true},   {SIGUSR1, false},   {SIGSEGV, true},
    {SIGUSR2, false}, {SIGALRM, false},   {SIGTERM, false}, {SIGSTKFLT, false}, {SIGXCPU, false},
    {SIGXFSZ, false}, {SIGVTALRM, false}, {SIGPROF, false}, {SIGIO, false},     {SIGPWR, false},
    {SIGSYS, true},
};

// The real-time signals end the process too; none is a fault. Those that
// glibc keeps below SIGRTMIN are handled apart (kernel_signals.h).
template <typename Each>
void for_each_fatal_signal(Each each) {
  for (const fatal_signal& s : fatal_signals) each(s.sig, s.fault);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig, false);
}

// Room to run the handler when the fault is a stack overflow.
alignas(16) uint8_t handler_stack[64 * 1024];

// A fault inside the screen restorer (a virtual screen cut short under
// the run, say) jumps back here instead of killing the process with the
// wrong cause.
sigjmp_buf restorer_fault;
volatile sig_atomic_t restoring = 0;
volatile sig_atomic_t first_signal = 0;  // the one being handled, 0 before

void restore_screen_guarded() {
  screen_restorer restore = restore_screen;
  if (!restore) return;
  if (sigsetjmp(restorer_fault, 1) == 0) {
    restoring = 1;
    restore();
  }
  restoring = 0;
}

// Not marked [[noreturn]], nor ending in a call that is: before such a
// call AddressSanitizer does its stack bookkeeping, which takes its
// allocator's lock, and a signal that came inside malloc would wait on
// that lock for ever. die_of_default never returns.
void die_of(int sig) { die_of_default(sig); }

// A fault in a helper thread (the screen relay) is the application
// thread's to handle: that one owns the terminal and the restore. The
// helper stops where it is and ends with the process.
[[noreturn]] void hand_to_main_thread(int sig) {
  if (first_signal == 0) send_to_thread(main_thread_id, sig);
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, nullptr);
  for (;;) pause();
}

// A write-out that never ends (a printer that takes nothing, a pipe that
// nobody reads) must not keep a dying process: after this long the first
// signal ends it where it stands.
constexpr unsigned write_out_seconds = 5;

void on_write_out_overdue(int) { die_of(first_signal); }

void bound_the_write_out() {
  struct sigaction overdue {};
  overdue.sa_handler = on_write_out_overdue;
  overdue.sa_flags = SA_ONSTACK;
  sigfillset(&overdue.sa_mask);
  sigaction(SIGALRM, &overdue, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  alarm(write_out_seconds);
}

void on_fatal_signal(int sig, siginfo_t* info, void*) {
  if (!pthread_equal(pthread_self(), main_thread)) hand_to_main_thread(sig);
  if (first_signal != 0) {
    // Only faults get here while the first signal is handled: one sent
    // from outside waits for nothing, the first signal ends the process.
    if (info->si_code <= 0) return;
    if (restoring) siglongjmp(restorer_fault, 1);
    die_of(first_signal);
    return;
  }
  first_signal = sig;
  // The terminal first: nothing after it may keep the user's shell raw.
  if (getpid() == owner) ioctl(0, TCSETSF, &saved_terminal);
  // Output the process wrote but still buffers is not lost.
  bound_the_write_out();
  write_out5_now();
  write_out3_now();
  if (getpid() == owner) restore_screen_guarded();
  die_of(sig);
}

struct sigaction fatal_action(bool fault) {
  struct sigaction action {};
  action.sa_sigaction = on_fatal_signal;
  sigemptyset(&action.sa_mask);
  for_each_fatal_signal([&](int sig, bool is_fault) {
    if (!is_fault) sigaddset(&action.sa_mask, sig);
  });
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | (fault ? SA_NODEFER : 0);
  return action;
}

bool handled(int sig) {
  struct sigaction found {};
  return sigaction(sig, nullptr, &found) == 0 && (found.sa_flags & SA_SIGINFO) &&
         found.sa_sigaction == on_fatal_signal;
}

}  // namespace

void install_fatal_handlers(const termios& saved) {
  saved_terminal = saved;
  owner = getpid();
  main_thread = pthread_self();
  main_thread_id = gettid();
  stack_t stack{};
  stack.ss_sp = handler_stack;
  stack.ss_size = sizeof handler_stack;
  sigaltstack(&stack, nullptr);
  for_each_fatal_signal([&](int sig, bool fault) {
    // A signal ignored at start (SIGHUP under nohup, SIGINT and SIGQUIT
    // for a background job) stays ignored.
    struct sigaction found {};
    if (sigaction(sig, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) return;
    const struct sigaction action = fatal_action(fault);
    sigaction(sig, &action, nullptr);
  });
  // glibc's own signals take the handler as the kernel has it for a signal
  // glibc installed it for, SIGRTMIN (not a fault, and unused elsewhere).
  for (int sig = first_kept_signal; sig < SIGRTMIN; ++sig) {
    if (handled(SIGRTMIN)) handle_like(sig, SIGRTMIN);
  }
  // Raw input delivers Ctrl-Z as a character; a stop request from outside
  // would leave the terminal raw under the shell.
  signal(SIGTSTP, SIG_IGN);
}

bool owns_terminal() { return getpid() == owner; }

int take_parent_end_signal() {
  if (handled(SIGHUP)) return SIGHUP;
  // SIGHUP ignored at start (nohup) stays ignored, for the terminal's
  // hang-up; the child takes SIGTERM for its parent's end, whatever the
  // start found, since nothing else ends it once its parent is gone.
  const struct sigaction action = fatal_action(false);
  sigaction(SIGTERM, &action, nullptr);
  return SIGTERM;
}

sigset_t held_in_helper_threads() {
  sigset_t set;
  sigfillset(&set);
  for_each_fatal_signal([&](int sig, bool fault) {
    if (fault) sigdelset(&set, sig);
  });
  return set;
}

screen_restorer set_screen_restorer(screen_restorer restore) {
  const screen_restorer before = restore_screen;
  restore_screen = restore;
  return before;
}

}  // namespace rt
