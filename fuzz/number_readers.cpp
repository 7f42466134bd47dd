// The number readers (decimal, hexadecimal, real) on arbitrary text. The
// text is read through the command-line ring (device 8) and compared, read
// by read, with a second evaluation written here from the readers' rules:
// the same numbers (a real to the bit), the same ending character and the
// same bytes consumed, push-backs included. The same reads from a file on
// device 3, buffered or not, must give what the ring gave; the ring must
// keep its invariant, and every read must make progress.
#include <sys/mman.h>

#include <cfloat>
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

// Ring positions, taken from psstart.
size_t ring_offset(int32_t index) { return static_cast<size_t>((index - dseg.psstart) & 0xFF); }

void check_ring() {
  for (int32_t i : {dseg.pswrite, dseg.psstart, dseg.psread}) FUZZ_CHECK(i >= 0 && i <= 255);
  FUZZ_CHECK(ring_offset(dseg.psread) <= ring_offset(dseg.pswrite));
}

// ---- The second evaluation ------------------------------------------------
// A device over the text: 26 at its end and after it, without moving; a
// pushed-back character comes first.
struct model_device {
  const std::string& text;
  size_t at = 0;
  int32_t lastch = 0;
  bool backfl = false;

  FUZZ_MODEL int32_t chin() {
    if (backfl) {
      backfl = false;
      return lastch;
    }
    lastch = at < text.size() ? static_cast<unsigned char>(text[at++]) : 26;
    return lastch;
  }
  FUZZ_MODEL int32_t chin_skipping_underscores() {
    int32_t c;
    do c = chin();
    while (c == '_');
    return c;
  }
};

FUZZ_MODEL bool digit(int32_t c) { return c >= '0' && c <= '9'; }

// A "-" marks the sign (underscores may follow it and every digit); any
// other character before a digit begins a new scan; after one it ends the
// number. No "+", 32-bit wrap-around.
FUZZ_MODEL uint64_t model_decimal(model_device& d) {
  for (;;) {
    uint32_t value = 0;
    bool negative = false, seen = false;
    int32_t c = d.chin();
    if (c == '-') {
      negative = true;
      c = d.chin_skipping_underscores();
    }
    while (c != 26 && digit(c)) {
      value = value * 10 + static_cast<uint32_t>(c - '0');
      seen = true;
      c = d.chin_skipping_underscores();
    }
    if (c == 26 || seen) return negative ? 0u - value : value;
  }
}

// At most eight digits; "_" skipped anywhere; other characters skipped
// before the first digit, ending the number after it.
FUZZ_MODEL uint64_t model_hexadecimal(model_device& d) {
  uint32_t value = 0;
  for (int taken = 0; taken < 8;) {
    const int32_t c = d.chin();
    if (c == '_') continue;
    if (c == 26) break;
    int32_t v = -1;
    if (digit(c)) v = c - '0';
    if (c > '9' && (c & ~0x20) >= 'A' && (c & ~0x20) <= 'F') v = (c & ~0x20) - 'A' + 10;
    if (v < 0 && taken > 0) break;
    if (v >= 0) {
      value = value * 16 + static_cast<uint32_t>(v);
      ++taken;
    }
  }
  return value;
}

// Digits into a double mantissa (one multiplication and one addition
// each), a decimal exponent from the fraction digits and the E part, then
// one multiplication or division by ten per decade.
FUZZ_MODEL uint64_t model_real(model_device& d) {
  double m = 0.0;
  int32_t e = 0;
  bool negative = false;
  const auto bits = [](double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
  };
  int32_t c = d.chin_skipping_underscores();
  bool fraction = false;
  while (!digit(c) && !fraction) {
    if (c == 26) return bits(0.0);
    if (c == '-') negative = !negative;
    fraction = c == '.';
    c = d.chin_skipping_underscores();
  }
  for (; !fraction && digit(c); c = d.chin_skipping_underscores()) m = m * 10.0 + (c - '0');
  if (!fraction && c == '.') {
    fraction = true;
    c = d.chin_skipping_underscores();
  }
  for (; fraction && digit(c); c = d.chin_skipping_underscores()) {
    m = m * 10.0 + (c - '0');
    --e;
  }
  if (c == 'E' || c == 'e') {
    bool minus = false;
    c = d.chin_skipping_underscores();
    for (; !digit(c) && c != 26; c = d.chin_skipping_underscores())
      if (c == '-') minus = !minus;
    uint32_t k = 0;
    for (; digit(c); c = d.chin_skipping_underscores()) k = k * 10 + static_cast<uint32_t>(c - '0');
    e = static_cast<int32_t>(static_cast<uint32_t>(e) + (minus ? 0u - k : k));
  }
  // Past 0 or infinity further steps change nothing.
  for (int64_t n = e; n > 0 && m != 0.0 && m <= DBL_MAX; --n) m *= 10.0;
  for (int64_t n = e; n < 0 && m != 0.0 && m <= DBL_MAX; ++n) m /= 10.0;
  return bits(negative ? -m : m);
}

using model_reader = uint64_t (*)(model_device&);

struct reader_pair {
  reader read;
  model_reader model;
};
const reader_pair readers[] = {
    {decimal, model_decimal}, {hexadecimal, model_hexadecimal}, {real, model_real}};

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

// The ring's reads against the second evaluation, with the same push-backs.
bool same_as_model(model_reader model, const std::string& text, const run& ring) {
  model_device d{text};
  for (size_t i = 0; i < ring.results.size(); ++i) {
    const uint64_t bits = model(d);
    if (ring.results[i] != reading{bits, d.lastch} || ring.consumed[i] != d.at) {
      std::fprintf(stderr, "read %zu: model %llx/%d@%zu\n", i,
                   static_cast<unsigned long long>(bits), d.lastch, d.at);
      return false;
    }
    if (i < ring.pushed.size() && ring.pushed[i]) d.backfl = true;
  }
  return true;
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
  const reader_pair pair = in.pick(readers);
  const bool buffered = in.flag();
  const uint32_t push_back = in.word();
  std::string text = in.rest();
  if (text.size() > ring_room) text.resize(ring_room);

  const run ring = through_ring(pair.read, text, push_back);
  FUZZ_CHECK(ring.results.size() == ring.pushed.size() + 1);
  if (!same_as_model(pair.model, text, ring)) print("ring", ring);
  FUZZ_CHECK(same_as_model(pair.model, text, ring));
  fuzz::fresh_data_area();
  dseg.traps = 0;
  const run file = through_file(pair.read, text, ring.pushed, buffered);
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
