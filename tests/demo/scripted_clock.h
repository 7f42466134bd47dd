// A clock that a test moves for the demo under test (the program
// demo_scripted_clock: the demo's own body on this clock). The record
// lives in a file that every process of the program maps: the test sets
// the time of all ten processes at once, and sees how far each process has
// got with its waits and what speed the sorts find in the shared word.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <string>

namespace demo_test {

inline constexpr int clock_processes = 16;

struct clock_record {
  std::atomic<uint32_t> elapsed_us;  // since the program's first reading, while stopped
  std::atomic<uint32_t> running;     // 1: from since_us on, the clock follows the real one
  std::atomic<uint32_t> since_us;    // the monotonic clock (µs, low 32 bits) when it began to run
  std::atomic<int32_t> speed;        // the speed word as a waiting sort last read it; -1 before
  struct process {
    std::atomic<int32_t> pid;             // 0 while the slot is free
    std::atomic<uint32_t> reads;          // clock readings so far, counted once taken
    std::atomic<uint32_t> waits;          // waits begun (the sort's pauses)
    std::atomic<uint32_t> reads_at_wait;  // readings when the last wait began
    std::atomic<int32_t> wait_us;         // the length of the last wait
  } processes[clock_processes];
};
static_assert(std::atomic<uint32_t>::is_always_lock_free &&
              std::atomic<int32_t>::is_always_lock_free);

// The monotonic clock in microseconds, as both sides read it.
inline uint32_t monotonic_us() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000000 +
                               static_cast<uint64_t>(t.tv_nsec) / 1000);
}

// The test's side: makes the record in a new file, stopped at 0.
class scripted_clock {
 public:
  explicit scripted_clock(std::string path) : path_(std::move(path)) {
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    void* m = ftruncate(fd, sizeof(clock_record)) == 0
                  ? mmap(nullptr, sizeof(clock_record), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                  : MAP_FAILED;
    close(fd);
    if (m == MAP_FAILED) return;
    record_ = new (m) clock_record{};
    record_->speed.store(-1);
  }
  ~scripted_clock() {
    if (record_) munmap(record_, sizeof(clock_record));
    unlink(path_.c_str());
  }
  scripted_clock(const scripted_clock&) = delete;
  scripted_clock& operator=(const scripted_clock&) = delete;

  bool ready() const { return record_ != nullptr; }
  const std::string& path() const { return path_; }
  clock_record& record() { return *record_; }

  // Moves the stopped clock on.
  void advance(uint32_t us) { record_->elapsed_us.fetch_add(us); }
  uint32_t elapsed() const { return record_->elapsed_us.load(); }
  // Lets it run with the real clock from its present time on.
  void run() {
    record_->since_us.store(monotonic_us());
    record_->running.store(1);
  }

 private:
  std::string path_;
  clock_record* record_ = nullptr;
};

}  // namespace demo_test
