// The program side of scripted_clock.h, linked with the demo's own body
// into demo_scripted_clock: the run-time's time of day comes from the
// record in the file named by DEMO_CLOCK, and every pause of a sort goes
// through a wait that notes its length, and the speed word it finds, in
// the record before it waits with intr94 as the demo does.
#include "scripted_clock.h"

#include <cstdlib>

#include "demo.h"
#include "platform/clock.h"

namespace {

constexpr int64_t start_us = 1700000000LL * 1000000;  // the time of the first reading

demo_test::clock_record* record = nullptr;

// This process's slot, taken at its first reading (a forked child takes
// its own).
demo_test::clock_record::process* slot() {
  static demo_test::clock_record::process* mine = nullptr;
  static pid_t owner = 0;
  const pid_t me = getpid();
  if (owner == me) return mine;
  mine = nullptr;
  for (auto& p : record->processes) {
    int32_t free = 0;
    if (p.pid.compare_exchange_strong(free, me)) {
      mine = &p;
      break;
    }
  }
  owner = me;
  return mine;
}

// The speed word, once this process has begun a pause (the program's
// globals are made by then).
volatile int32_t* speed_word = nullptr;

rt::time_of_day scripted() {
  if (speed_word) record->speed.store(*speed_word);
  uint32_t t = record->elapsed_us.load();
  if (record->running.load()) t += demo_test::monotonic_us() - record->since_us.load();
  // Counted only once the time is taken: a test that sees the count and
  // then moves the clock on must know that this reading found the time
  // before the move. Counted first, a wait's start could still take the
  // moved time and end a whole step late, on a stopped clock never.
  if (auto* p = slot()) p->reads.fetch_add(1);
  const int64_t now = start_us + t;
  return {now / 1000000, static_cast<int32_t>(now % 1000000)};
}

void noted_wait(int32_t microseconds) {
  speed_word = demo::speedcell();
  if (auto* p = slot()) {
    p->wait_us.store(microseconds);
    p->reads_at_wait.store(p->reads.load());
    p->waits.fetch_add(1);
  }
  intr94(microseconds);
}

// Before the run-time's start-up reads the clock for its seed.
const bool installed = [] {
  const char* path = std::getenv("DEMO_CLOCK");
  const int fd = path ? open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC) : -1;
  void* m = fd < 0 ? MAP_FAILED
                   : mmap(nullptr, sizeof(demo_test::clock_record), PROT_READ | PROT_WRITE,
                          MAP_SHARED, fd, 0);
  if (fd >= 0) close(fd);
  if (m == MAP_FAILED) std::abort();  // no clock to run on
  record = static_cast<demo_test::clock_record*>(m);
  rt::set_time_of_day_source(scripted);
  demo::screen.wait = noted_wait;
  return true;
}();

}  // namespace
