// Internal entries of the run-time core: the exit point, run-time errors,
// the frame heap set-up and the process entry.
#pragma once

#include <cstdint>

namespace rt {

// Thrown to return to the exit point in the process entry: the body's
// work in progress is dropped and the shutdown (or a restart) follows.
struct exit_request {
  int32_t status;
  bool restart;
};

// Returns to the exit point with the given status. Does not return.
[[noreturn]] void exit_to(int32_t status);

// Raises run-time error n (1 to 15). Returns only when the error is not
// trapped; the caller then finishes with its own fallback result.
void error(int32_t n);

// Zero-terminated text, and CR LF, to standard output one byte per write.
void text(const char* s);
void crlf();

// Writes the report of the pending run-time error (errnum) on device 0.
void report_error();

// Frame heap: size, the mapping of the heap and its guard (done once,
// before the terminal is touched, so that a failure leaves it as it was),
// and the reset done at every start and restart (mapping it if need be).
inline constexpr uint32_t heap_size = 64u * 1024u * 1024u;
void heap_map();
void heap_reset();

// The SIGCHLD handler: reaps every finished child without blocking.
void reapzombies(int);

// Ends the process at once with the status. Its own buffered output is
// written; the process that owns the terminal also runs the shutdown
// (without the key wait), so that no way out leaves the terminal raw.
[[noreturn]] void leave_process(int32_t status);

}  // namespace rt
