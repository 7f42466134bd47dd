// Shared pieces of the fuzz targets: every input starts from the data area
// as it was after the first set-up, standard input can be replaced by a pipe
// holding the input's bytes, and console output goes nowhere.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/core.h"
#include "runtime.h"

namespace fuzz {

// Stops the run with a message; libFuzzer records the input that did it.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

// The second evaluations are not what is explored: no coverage feedback
// (and no cost of tracing) from them.
#define FUZZ_MODEL __attribute__((no_sanitize("coverage")))

// An input taken from the front: a few choices, then the bytes to feed.
// Past the end every choice reads as 0.
class input {
 public:
  input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  bool flag() { return byte() & 1; }
  bool empty() const { return at_ >= size_; }
  uint32_t word() {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= static_cast<uint32_t>(byte()) << (8 * i);
    return w;
  }
  template <size_t N, typename T>
  T pick(T (&choices)[N]) {
    return choices[byte() % N];
  }
  template <size_t N, typename T>
  T pick(const T (&choices)[N]) {
    return choices[byte() % N];
  }
  std::string rest() {
    std::string bytes(reinterpret_cast<const char*>(data_) + at_, size_ - at_);
    at_ = size_;
    return bytes;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The data area as the first input found it; each input starts from it.
inline void fresh_data_area() {
  static const rt_dseg initial = dseg;
  dseg = initial;
}

// Console output of the code under test goes to /dev/null (libFuzzer
// reports on standard error).
inline void silence_stdout() {
  static const bool done = [] {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    return true;
  }();
  (void)done;
}

// Standard input becomes a pipe holding exactly these bytes, then its end.
// A pipe holds 64 KiB, more than any input the targets accept.
inline void stdin_from(std::string_view bytes) {
  int p[2];
  FUZZ_CHECK(pipe(p) == 0);
  FUZZ_CHECK(write(p[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
  close(p[1]);
  dup2(p[0], 0);
  close(p[0]);
}

// Runs f; a return to the exit point (Ctrl-C, a trapped error) ends it.
template <typename F>
bool until_exit(F f) {
  try {
    f();
    return true;
  } catch (const rt::exit_request&) {
    return false;
  }
}

}  // namespace fuzz
