// A test application: mode 0x13 is relayed from the in-memory screen; then
// one child waits while the parent sets the mode DIRECT (WIDTHxHEIGHTxDEPTH),
// one that goes to the device: its own mode, or one that it takes in
// another layout and the in-memory screen has no room for. The child
// then draws red rows 100 to 119 on the in-memory screen it still maps and
// ends; the parent waits ten vertical blanks of the device, says "looked",
// joins the child and returns on a key. The shutdown waits for another key
// when DIRECT is not the start-up mode.
#include <linux/futex.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "runtime.h"

namespace {

struct steps {
  std::atomic<uint32_t> direct;  // the parent's mode is on the device
  std::atomic<uint32_t> drawn;   // the child has drawn
};

uint32_t* word(std::atomic<uint32_t>& a) { return reinterpret_cast<uint32_t*>(&a); }

void wait_for(std::atomic<uint32_t>& a) {
  while (a.load() == 0) syscall(SYS_futex, word(a), FUTEX_WAIT, 0, nullptr, nullptr, 0);
}

void set(std::atomic<uint32_t>& a) {
  a.store(1);
  syscall(SYS_futex, word(a), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void say(const char* text) {
  if (write(1, text, std::strlen(text)) < 0) intr106(99);
}

}  // namespace

extern "C" int32_t progrm() {
  void* m = mmap(nullptr, sizeof(steps), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return 98;
  steps* shared = new (m) steps{};
  intr45(0x13);
  say("relayed\n");
  if (intr105(1) == 1) {
    wait_for(shared->direct);
    for (int32_t y = 100; y < 120; ++y) {
      intr43(0, y);
      intr42(319, y, 40);  // colour 40: pure red
    }
    set(shared->drawn);
    intr106(1);
  }
  const char* direct = std::getenv("DIRECT");
  if (!direct) return 97;
  char* end = nullptr;
  const long width = std::strtol(direct, &end, 10);
  const long height = std::strtol(end + 1, &end, 10);
  const long depth = std::strtol(end + 1, &end, 10);
  intr84(static_cast<int32_t>(width), static_cast<int32_t>(height), static_cast<int32_t>(depth));
  set(shared->direct);
  wait_for(shared->drawn);
  for (int i = 0; i < 10; ++i) intr98();
  say("looked\n");
  intr106(0);
  intr7(1);
  return 0;
}
