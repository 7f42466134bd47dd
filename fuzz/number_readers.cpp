// The number readers (decimal, hexadecimal, real) on arbitrary text. The
// same bytes are read through the command-line ring (device 8) and through
// a file on device 3, buffered or not: every device must give the same
// numbers, end on the same character and consume the same bytes, the ring
// must keep its invariant, and every read must make progress.
#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "fuzz_support.h"

namespace {

constexpr size_t ring_room = 255;  // the ring keeps the last 255 bytes

struct reading {
  uint64_t bits;  // the result: an integer, or a real's bit pattern
  int32_t lastch;
  bool operator==(const reading&) const = default;
};

using reader = reading (*)(int32_t device);

reading as_integer(int32_t n, int32_t) { return {static_cast<uint32_t>(n), dseg.lastch}; }

reading decimal(int32_t device) { return as_integer(intr10(device), device); }
reading hexadecimal(int32_t device) { return as_integer(intr26(device), device); }
reading real(int32_t device) {
  const double x = intr47(device);
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return {bits, dseg.lastch};
}

reader readers[] = {decimal, hexadecimal, real};

// Ring positions, taken from psstart.
size_t ring_offset(int32_t index) { return static_cast<size_t>((index - dseg.psstart) & 0xFF); }

void check_ring() {
  for (int32_t i : {dseg.pswrite, dseg.psstart, dseg.psread}) FUZZ_CHECK(i >= 0 && i <= 255);
  FUZZ_CHECK(ring_offset(dseg.psread) <= ring_offset(dseg.pswrite));
}

struct run {
  std::vector<reading> results;
  std::vector<size_t> consumed;  // bytes taken after each read
  std::vector<bool> pushed;      // intr83 after each read
};

// Reads through the ring until everything is taken, then once more at the
// end; push_back puts the last character back after the reads it marks
// while input is left (but not an end mark, which a reader would take at
// once, again and again).
run through_ring(reader read, const std::string& text, uint32_t push_back) {
  rt::psopno();
  for (unsigned char ch : text) rt::psout(ch);
  run r;
  const size_t limit = 2 * text.size() + 4;
  for (size_t i = 0; i < limit; ++i) {
    const bool pushed = dseg.backfl;
    const bool left = dseg.psread != dseg.pswrite;
    const size_t before = ring_offset(dseg.psread);
    r.results.push_back(read(8));
    r.consumed.push_back(ring_offset(dseg.psread));
    check_ring();
    // Progress: a read with input left takes at least one byte, unless it
    // began with a pushed-back character.
    if (left && !pushed) FUZZ_CHECK(r.consumed.back() > before);
    if (!left && !pushed) break;
    r.pushed.push_back(left && dseg.lastch != 26 && (push_back >> (i % 32) & 1));
    if (r.pushed.back()) intr83();
  }
  FUZZ_CHECK(dseg.psread == dseg.pswrite);
  FUZZ_CHECK(dseg.errnum == 0);  // device 8 never fails
  return r;
}

// The same reads, in the same number, from a file on device 3.
run through_file(reader read, const std::string& text, const std::vector<bool>& pushes,
                 bool buffered) {
  const int fd = memfd_create("numbers", 0);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()));
  intr24(fd, buffered ? 'I' : 'i');
  intr13(3);
  run r;
  for (size_t i = 0; i <= pushes.size(); ++i) {
    r.results.push_back(read(3));
    const off_t at = lseek(fd, 0, SEEK_CUR);
    r.consumed.push_back(static_cast<size_t>(at));
    if (i < pushes.size() && pushes[i]) intr83();
  }
  close(fd);
  return r;
}

// What each device gave, for the report of a mismatch.
void print(const char* device, const run& r) {
  std::fprintf(stderr, "%s:", device);
  for (size_t i = 0; i < r.results.size(); ++i)
    std::fprintf(stderr, " %llx/%d@%zu", static_cast<unsigned long long>(r.results[i].bits),
                 r.results[i].lastch, r.consumed[i]);
  std::fprintf(stderr, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::fresh_data_area();
  dseg.traps = 0;  // reading past the end of a file is an error that returns
  fuzz::input in(data, size);
  const reader read = in.pick(readers);
  const bool buffered = in.flag();
  const uint32_t push_back = in.word();
  std::string text = in.rest();
  if (text.size() > ring_room) text.resize(ring_room);

  const run ring = through_ring(read, text, push_back);
  FUZZ_CHECK(ring.results.size() == ring.pushed.size() + 1);
  fuzz::fresh_data_area();
  dseg.traps = 0;
  const run file = through_file(read, text, ring.pushed, buffered);
  if (ring.results != file.results) {
    print("ring", ring);
    print("file", file);
  }
  FUZZ_CHECK(ring.results == file.results);
  if (!buffered) {
    // The file's position is what it has handed out, up to its end.
    for (size_t i = 0; i < ring.consumed.size(); ++i)
      FUZZ_CHECK(file.consumed[i] == ring.consumed[i]);
  }
  return 0;
}
