// A test application: sets mode 0x13 (relayed from the in-memory screen)
// and holds the lock of its screen descriptor, as a mode set does while it
// changes the screen. One child then sets mode 0x101, which must wait for
// that lock: the parent says "child waited" once the child sleeps without
// having finished its mode set, or "child did not wait" when it finished,
// then lets go of the lock, joins the child and says "joined". The
// shutdown waits for a key.
#include <sys/file.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/core.h"
#include "runtime.h"

namespace {

struct child_state {
  std::atomic<int32_t> pid;   // the child's, once it runs
  std::atomic<int32_t> done;  // its mode set has returned
};

void say(const char* text) {
  if (write(1, text, std::strlen(text)) < 0) intr106(99);
}

// The scheduler's state of a process: 'R' running, 'S' asleep, ...
char state_of(int32_t pid) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  if (!f) return '?';
  char line[512] = {};
  const size_t n = std::fread(line, 1, sizeof line - 1, f);
  std::fclose(f);
  const char* end = n ? std::strrchr(line, ')') : nullptr;
  return end && end[1] == ' ' ? end[2] : '?';
}

}  // namespace

extern "C" int32_t progrm() {
  void* m =
      mmap(nullptr, sizeof(child_state), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return 98;
  auto* child = new (m) child_state{};
  intr45(0x13);
  if (flock(dseg.fbfd, LOCK_EX) != 0) return 97;
  if (intr105(1) == 1) {
    child->pid.store(static_cast<int32_t>(getpid()));
    intr45(0x101);
    child->done.store(1);
    intr106(1);
  }
  const timespec pause{0, 1000000};
  while (child->pid.load() == 0) nanosleep(&pause, nullptr);
  for (;;) {
    if (child->done.load()) {
      say("child did not wait\n");
      break;
    }
    if (state_of(child->pid.load()) == 'S' && !child->done.load()) {
      say("child waited\n");
      break;
    }
    nanosleep(&pause, nullptr);
  }
  flock(dseg.fbfd, LOCK_UN);
  intr106(0);
  say(child->done.load() ? "joined\n" : "joined before the child's mode set\n");
  return 0;
}
