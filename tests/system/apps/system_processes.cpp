// A test application for numbered processes, shared blocks and locks:
// argv[1] chooses the scenario; the children report through a shared block
// and only the parent prints, so the output does not depend on scheduling.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../children.h"
#include "core/core.h"
#include "runtime.h"

namespace {

void say(const std::string& s) { rt::text(s.c_str()); }

bool is(const char* name) { return dseg.argc > 1 && std::strcmp(dseg.argv[1], name) == 0; }

int32_t word_arg(int i) { return dseg.argc > i ? std::atoi(dseg.argv[i]) : 0; }

constexpr int slots = 16;

struct report {
  int32_t count[slots];  // processes that got each number
  int32_t pid[slots];
  int32_t parent[slots];
  int32_t after_exit[slots];  // set by code after intr106: must stay 0
};

template <typename T>
T* shared() {
  return static_cast<T*>(intr107(sizeof(T)));
}

void bump(int32_t& word) { std::atomic_ref<int32_t>(word).fetch_add(1); }

bool terminal_raw() {
  termios t{};
  tcgetattr(0, &t);
  return !(t.c_lflag & (ICANON | ECHO | ISIG));
}

bool no_child_left() {
  if (!rt_test::children_of_this_process().empty()) return false;
  return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

void say_common_ending() {
  say(no_child_left() ? "no child left;" : "children remain;");
  say(terminal_raw() ? "terminal raw;" : "terminal restored;");
}

// Children report their number, pid and parent; the parent lists the
// numbers in pid order, which is the order of creation.
int32_t numbers(int32_t n) {
  auto* r = shared<report>();
  const pid_t parent = getpid();
  const int32_t me = intr105(n);
  if (me > 0) {
    bump(r->count[me]);
    r->pid[me] = getpid();
    r->parent[me] = getppid();
    intr106(me);
    r->after_exit[me] = 1;
  }
  intr106(0);
  std::vector<std::pair<int32_t, int32_t>> by_pid;
  bool from_parent = true, once = true, after = false;
  for (int32_t i = 1; i < slots; ++i) {
    if (r->count[i] == 0) continue;
    by_pid.emplace_back(r->pid[i], i);
    from_parent = from_parent && r->parent[i] == parent;
    once = once && r->count[i] == 1;
    after = after || r->after_exit[i];
  }
  std::sort(by_pid.begin(), by_pid.end());
  say("result " + std::to_string(me) + ";by pid:");
  for (auto& [pid, number] : by_pid) say(" " + std::to_string(number));
  say(";");
  say(from_parent ? "from the parent;" : "from another process;");
  say(once ? "each once;" : "repeated;");
  say(after ? "ran after exit;" : "none after exit;");
  say_common_ending();
  return 0;
}

// Children end with distinct statuses; the parent collects them itself,
// with the SIGCHLD handler set aside.
int32_t statuses() {
  signal(SIGCHLD, SIG_DFL);
  const int32_t me = intr105(4);
  if (me > 0) intr106(me == 4 ? 300 : me * 10);
  std::vector<int> seen;
  int status = 0;
  while (wait(&status) > 0) seen.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  std::sort(seen.begin(), seen.end());
  say("statuses");
  for (int s : seen) say(" " + std::to_string(s));
  say(";");
  return 0;
}

struct join_block {
  int32_t done[slots];
  int32_t go;
};

// Children 1 to 6 end at once and the SIGCHLD handler collects them; only
// then do children 7, 8 and 9 end, one after another, while the parent
// waits in intr106(0).
int32_t join() {
  auto* b = shared<join_block>();
  const int32_t me = intr105(9);
  if (me > 0 && me <= 6) {
    b->done[me] = 1;
    intr106(me);
  }
  if (me > 6) {
    while (!std::atomic_ref<int32_t>(b->go).load())
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100 * (me - 6)));
    b->done[me] = 1;
    intr106(me);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (rt_test::children_of_this_process().size() > 3 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  say(rt_test::children_of_this_process().size() == 3 ? "handler collected 6;" : "not collected;");
  std::atomic_ref<int32_t>(b->go).store(1);
  intr106(0);
  int done = 0;
  for (int i = 1; i <= 9; ++i) done += b->done[i];
  say("done " + std::to_string(done) + ";");
  say_common_ending();
  return 0;
}

struct seen_block {
  int32_t go;
  int32_t before[slots], after[slots], heap[slots], data[slots];
};

// What children see of values the parent writes before and after the fork
// into the shared block, its frame heap and its data area.
int32_t sharing() {
  auto* b = shared<seen_block>();
  int32_t* global = static_cast<int32_t*>(intr3(4));
  b->before[0] = 11;
  *global = 5;
  dseg.remain = 7;
  const int32_t me = intr105(3);
  if (me > 0) {
    while (!std::atomic_ref<int32_t>(b->go).load(std::memory_order_acquire)) {
    }
    b->before[me] = b->before[0];
    b->after[me] = b->after[0];
    b->heap[me] = *global;
    b->data[me] = dseg.remain;
    *global = 100 + me;  // the child's own copy
    intr106(me);
  }
  b->after[0] = 22;
  *global = 6;
  dseg.remain = 8;
  std::atomic_ref<int32_t>(b->go).store(1, std::memory_order_release);
  intr106(0);
  for (int i = 1; i <= 3; ++i)
    say("child " + std::to_string(i) + " block " + std::to_string(b->before[i]) + " " +
        std::to_string(b->after[i]) + " heap " + std::to_string(b->heap[i]) + " data " +
        std::to_string(b->data[i]) + ";");
  say("parent heap " + std::to_string(*global) + ";");
  return 0;
}

struct counter_block {
  int32_t lock;
  int32_t counter;
};

// The parent and processes - 1 children each add 1 to a shared counter
// times times, under the lock, with a plain read and write.
int32_t locking(int32_t processes, int32_t times) {
  auto* b = shared<counter_block>();
  const int32_t me = intr105(processes - 1);
  for (int32_t i = 0; i < times; ++i) {
    intr108(&b->lock);
    volatile int32_t* counter = &b->counter;
    const int32_t value = *counter;
    *counter = value + 1;
    intr109(&b->lock);
  }
  intr106(me);  // children end here, the parent waits for them
  say("counter " + std::to_string(b->counter) + ";");
  intr108(&b->lock);
  say("held " + std::to_string(b->lock) + ";");
  intr109(&b->lock);
  say("free " + std::to_string(b->lock) + ";");
  return 0;
}

// Forks fail for a user whose process limit is reached (root is exempt,
// so root becomes nobody first).
int32_t fork_failure() {
  if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
    say("cannot drop root;");
    return 0;
  }
  rlimit saved{};
  getrlimit(RLIMIT_NPROC, &saved);
  rlimit none = saved;
  none.rlim_cur = 0;
  setrlimit(RLIMIT_NPROC, &none);
  const int32_t me = intr105(3);
  say("result " + std::to_string(me) + ";");
  intr103("tune.wa\xf6");
  say("played;");
  setrlimit(RLIMIT_NPROC, &saved);
  say_common_ending();
  return 0;
}

}  // namespace

extern "C" int32_t progrm() {
  if (is("numbers")) return numbers(word_arg(2));
  if (is("exit")) {
    intr106(word_arg(2));
    say("not reached");
    return 0;
  }
  if (is("alone")) {
    intr106(0);
    say("joined;");
    return 0;
  }
  if (is("statuses")) return statuses();
  if (is("join")) return join();
  if (is("sharing")) return sharing();
  if (is("lock")) return locking(word_arg(2), word_arg(3));
  if (is("forkfail")) return fork_failure();
  say("unknown scenario");
  return 99;
}
