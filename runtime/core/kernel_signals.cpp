#include "core/kernel_signals.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace rt {
namespace {

// The kernel's record of a signal action on the machines the run-time is
// built for (x86-64, 32-bit and 64-bit ARM): its mask is 64 bits.
struct kernel_action {
  void* handler;
  unsigned long flags;
  void* restorer;
  unsigned long mask[8 / sizeof(unsigned long)];
};
constexpr unsigned long mask_bytes = sizeof kernel_action::mask;

#if !defined(__x86_64__) && !defined(__arm__) && !defined(__aarch64__)
#error "kernel_action: the kernel's layout of this machine is not known"
#endif

}  // namespace

void handle_like(int sig, int model) {
  kernel_action from{}, found{};
  if (syscall(SYS_rt_sigaction, model, nullptr, &from, mask_bytes) != 0 ||
      syscall(SYS_rt_sigaction, sig, nullptr, &found, mask_bytes) != 0 ||
      found.handler != reinterpret_cast<void*>(SIG_DFL)) {
    return;
  }
  syscall(SYS_rt_sigaction, sig, &from, nullptr, mask_bytes);
}

void set_default_action(int sig) {
  kernel_action fallback{};
  fallback.handler = reinterpret_cast<void*>(SIG_DFL);
  syscall(SYS_rt_sigaction, sig, &fallback, nullptr, mask_bytes);
}

void die_of_default(int sig) {
  set_default_action(sig);
  unsigned long unblock[8 / sizeof(unsigned long)] = {};
  const unsigned bit = static_cast<unsigned>(sig - 1);
  unblock[bit / (8 * sizeof(unsigned long))] = 1UL << (bit % (8 * sizeof(unsigned long)));
  syscall(SYS_rt_sigprocmask, SIG_UNBLOCK, unblock, nullptr, mask_bytes);
  send_to_thread(static_cast<pid_t>(syscall(SYS_gettid)), sig);
  // Not reached: the default action ends the process. A plain system call,
  // not _exit, which is marked as never returning (fatal_signals.cpp).
  syscall(SYS_exit_group, 128 + sig);
}

void send_to_thread(pid_t tid, int sig) { syscall(SYS_tgkill, getpid(), tid, sig); }

}  // namespace rt
