// A test application under load: 64 numbered children draw a stripe each
// into the one shared screen and end with their own number. argv[1] says
// how the parent collects them: "join" through intr106(0) with the SIGCHLD
// handler at work, "statuses" by waiting itself to see every exit status.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "../../system/children.h"
#include "core/core.h"
#include "runtime.h"

namespace {

constexpr int32_t children = 64;
constexpr int32_t stripe = 10;  // pixels per child, 640 in all
constexpr int32_t rows = 480;

void say(const std::string& s) { rt::text(s.c_str()); }

bool is(const char* name) { return dseg.argc > 1 && std::strcmp(dseg.argv[1], name) == 0; }

struct board {
  int32_t pid[children + 1];   // set by each child before it ends
  int32_t runs[children + 1];  // processes that got each number
};

// Child k fills columns (k-1)*10 to k*10-1 with vertical lines of colour k.
void draw_stripe(int32_t k) {
  for (int32_t x = (k - 1) * stripe; x < k * stripe; ++x) {
    intr43(x, 0);
    intr42(x, rows - 1, k);
  }
}

int32_t wrong_stripes() {
  int32_t wrong = 0;
  for (int32_t k = 1; k <= children; ++k) {
    bool ok = true;
    for (int32_t x = (k - 1) * stripe; x < k * stripe; ++x)
      for (int32_t y = 0; y < rows; y += 7) ok = ok && intr44(x, y) == k;
    wrong += !ok;
  }
  return wrong;
}

bool no_child_left() {
  return rt_test::children_of_this_process().empty() && waitpid(-1, nullptr, WNOHANG) == -1 &&
         errno == ECHILD;
}

}  // namespace

extern "C" int32_t progrm() {
  const bool own_wait = is("statuses");
  auto* b = static_cast<board*>(intr107(sizeof(board)));
  intr45(0x101);  // 640 x 480, 8 bits
  if (own_wait) signal(SIGCHLD, SIG_DFL);
  const int32_t me = intr105(children);
  if (me > 0) {
    std::atomic_ref<int32_t>(b->runs[me]).fetch_add(1);
    draw_stripe(me);
    b->pid[me] = getpid();
    intr106(me);
  }
  int32_t bad_status = 0, collected = 0;
  if (own_wait) {
    int status = 0;
    for (pid_t pid; (pid = wait(&status)) > 0; ++collected) {
      int32_t k = 1;
      while (k <= children && b->pid[k] != pid) ++k;
      bad_status += !(WIFEXITED(status) && WEXITSTATUS(status) == k);
    }
  }
  intr106(0);
  int32_t once = 0;
  for (int32_t k = 1; k <= children; ++k) once += b->runs[k] == 1;
  say("result " + std::to_string(me) + "; each once " + std::to_string(once) + ";");
  if (own_wait)
    say(" collected " + std::to_string(collected) + " bad " + std::to_string(bad_status) + ";");
  say(" wrong stripes " + std::to_string(wrong_stripes()) + ";");
  say(no_child_left() ? " no child left;" : " children remain;");
  intr45(3);
  return 0;
}
