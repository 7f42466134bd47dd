// Numbered processes: the parent forks n children and later waits for them;
// each child ends with its own number as its exit status.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "core/core.h"
#include "core/fatal_signals.h"
#include "platform/relay/thread.h"
#include "runtime.h"

namespace {

// A child ends with the process that made it: left to itself it would go
// on drawing over the screen its parent has given back, spinning a core.
// A parent that ended before the request took hold is caught by its pid.
void end_with_parent(pid_t parent) {
  const int sig = rt::take_parent_end_signal();
  prctl(PR_SET_PDEATHSIG, sig);
  if (getppid() != parent) raise(sig);
}

}  // namespace

extern "C" {

// Children are numbered n down to 1 in the order they are made; only the
// parent forks, so each child leaves with the count at its creation. A count
// below 1 makes no child: the caller stays alone as process 0.
int32_t intr105(int32_t n) {
  const pid_t parent = getpid();
  if (n > 0) rt::relay::before_children();  // a child's mode is shown by the parent
  for (int32_t counter = n; counter > 0; --counter) {
    const pid_t pid = fork();
    if (pid == 0) {
      end_with_parent(parent);
      return counter;
    }
    if (pid < 0) {
      rt::text("Fork error.");
      return -1;  // children made so far keep running with their numbers
    }
  }
  return 0;
}

void intr106(int32_t k) {
  // A child leaving here leaves the terminal and the screen to the
  // parent, which restores them when it ends; the parent itself restores
  // them here.
  if (k != 0) rt::leave_process(k);
  // wait fails with ECHILD once no child remains, also when the SIGCHLD
  // handler collected some first; a wait interrupted by the handler goes on.
  while (wait(nullptr) > 0 || errno == EINTR) {
  }
}

}  // extern "C"
