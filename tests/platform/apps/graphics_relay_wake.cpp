// A test application that holds the relay thread where a wake can be lost:
// after it has read the wake word and before it sleeps, until a process has
// sent a wake. Every wake must still be seen. The parent makes one child,
// which readies the relay; then, by WAKE_FROM:
//   "child"  the child waits for the thread to be held, sets mode 0x13,
//            draws a red line along row 10, says "child drawn" and ends;
//            the parent says "joined" once the child has ended and ends on
//            a key (its shutdown waits for none: it set no mode);
//   "end"    the child ends at once; the parent waits for the thread to be
//            held and says "held": the shutdown's end of the relay is the
//            wake that must reach the thread.
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/relay/thread.h"
#include "runtime.h"

namespace {

// Shared by the parent, its thread and the child.
struct gate {
  std::atomic<uint32_t> held;   // 1 once the thread is held before its sleep
  std::atomic<uint32_t> wakes;  // wakes sent by any process
};
gate* shared = nullptr;

uint32_t* word(std::atomic<uint32_t>& a) { return reinterpret_cast<uint32_t*>(&a); }

void wait_while(std::atomic<uint32_t>& a, uint32_t value) {
  while (a.load() == value) syscall(SYS_futex, word(a), FUTEX_WAIT, value, nullptr, nullptr, 0);
}

void wake_all(std::atomic<uint32_t>& a) {
  syscall(SYS_futex, word(a), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// The thread's first sleep waits for the next wake sent by anyone.
void watcher(rt::relay::wake_moment moment) {
  if (moment == rt::relay::wake_moment::wake_sent) {
    shared->wakes.fetch_add(1);
    wake_all(shared->wakes);
    return;
  }
  const uint32_t wakes = shared->wakes.load();
  if (shared->held.exchange(1) != 0) return;
  wake_all(shared->held);
  wait_while(shared->wakes, wakes);
}

void say(const char* text) {
  if (write(1, text, std::strlen(text)) < 0) intr106(99);
}

}  // namespace

extern "C" int32_t progrm() {
  void* m = mmap(nullptr, sizeof(gate), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return 98;
  shared = new (m) gate{};
  rt::relay::watch_wakes(watcher);
  const char* from = std::getenv("WAKE_FROM");
  const bool from_child = from && std::strcmp(from, "child") == 0;
  if (intr105(1) == 1) {
    if (from_child) {
      wait_while(shared->held, 0);
      intr45(0x13);
      intr43(0, 10);
      intr42(319, 10, 40);  // colour 40: pure red
      say("child drawn\n");
    }
    intr106(1);
  }
  if (!from_child) {
    wait_while(shared->held, 0);
    say("held\n");
  }
  intr106(0);
  say("joined\n");
  if (from_child) intr7(1);
  return 0;
}
