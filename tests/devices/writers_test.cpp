// Strings, line ends, decimal and hexadecimal output, all written into the
// ring of device 8 and read back.
#include <climits>
#include <string>

#include "device_fixture.h"

namespace {

using namespace std::string_literals;
using devices_test::DeviceTest;
// Checks the output routines by capturing what each one sends to the ring, using the fixture's
// written(), and comparing it with the expected text. The cases sit in tables, so a new format or
// number needs only a new row. Hexadecimal output also depends on dseg.hexdigits, which has to be
// set before each call.
class Writers : public DeviceTest {};

struct string_case {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*write)(const char*);
  const char* input;
  // A std::string, because expected text may contain a 0 byte, as in "a\0b"s.
  std::string output;
};

// High-bit strings end with the byte that has bit 7 set, written with that bit cleared: 0xF4 comes
// out as 't'. The literals after "\xC8" are split because a following 'd' would be read as part of
// the hex escape.
const string_case string_cases[] = {
    {"high-bit", [](const char* s) { intr12(8, s); }, "Quick Sor\xF4", "Quick Sort"},
    {"high-bit one character", [](const char* s) { intr12(8, s); }, "\xC1zzz", "A"},
    {"high-bit 0 byte is text", [](const char* s) { intr12(8, s); }, "a\0\xE2", "a\0b"s},
    {"zero", [](const char* s) { intr12a(8, s); }, "Shell\xA0Sort", "Shell\xA0Sort"},
    {"zero empty", [](const char* s) { intr12a(8, s); }, "\0abc", ""},
    {"zero second name", [](const char* s) { intr255(8, s); }, "Heap", "Heap"},
    {"zero current device", [](const char* s) { intr12b(s); }, "on nowdev", "on nowdev"},
    {"blank-160", [](const char* s) { intr71(8, s); },
     "abc\xC8"
     "d\xA0tail",
     "abc\xC8"
     "d"},
    {"blank-160 zero", [](const char* s) { intr71(8, s); }, "ab\0cd", "ab"},
    {"blank-160 plain blank", [](const char* s) { intr71(8, s); }, "a b", "a b"},
};

}  // namespace

TEST_F(Writers, StringFormats) {
  for (const auto& c : string_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(written([&] { c.write(c.input); }), c.output);
    EXPECT_EQ(dseg.nowdev, 8);
  }
}

TEST_F(Writers, LineEnd) {
  EXPECT_EQ(written([] { intr9(8); }), "\r\n");
}

TEST_F(Writers, Decimal) {
  // Both texts come from the same 32 bits: -7 read as unsigned is 4294967296 - 7. INT32_MIN
  // matters because its magnitude does not fit in int32_t.
  const struct {
    int32_t n;
    const char* signed_text;
    const char* unsigned_text;
  } cases[] = {
      {0, "0", "0"},
      {7, "7", "7"},
      {-7, "-7", "4294967289"},
      {10, "10", "10"},
      {1000000, "1000000", "1000000"},
      {INT32_MAX, "2147483647", "2147483647"},
      {INT32_MIN, "-2147483648", "2147483648"},
      {-1, "-1", "4294967295"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(written([&] { intr11(8, c.n); }), c.signed_text);
    EXPECT_EQ(written([&] { rt::intout(c.n); }), c.signed_text);
    EXPECT_EQ(written([&] { rt::numout(static_cast<uint32_t>(c.n)); }), c.unsigned_text);
  }
}

TEST_F(Writers, HexadecimalWithMinimumDigits) {
  // hexdigits is a minimum, not a limit: 0x1234 with 2 keeps all four digits. Padding is with
  // zeros even for -1, and zero still prints one digit when the minimum is 0.
  const struct {
    int32_t hexdigits;
    int32_t n;
    const char* text;
  } cases[] = {
      {8, 255, "000000FF"},
      {8, static_cast<int32_t>(0xDEADBEEF), "DEADBEEF"},
      {2, 0x1234, "1234"},
      {2, 0xA, "0A"},
      {0, 0, "0"},
      {1, 0, "0"},
      {0, 0xabc, "ABC"},
      {16, -1, "00000000FFFFFFFF"},
      {16, 0, "0000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    dseg.hexdigits = c.hexdigits;
    EXPECT_EQ(written([&] { intr27(8, c.n); }), c.text);
  }
}

TEST_F(Writers, HexDigitCountOutOfRangeBecomesOne) {
  // Pairs of argument and stored count: 0 and 16 are the accepted ends, 17 and -1 lie just
  // outside.
  const int32_t cases[][2] = {{16, 16}, {0, 0}, {5, 5}, {17, 1}, {-1, 1}, {INT32_MIN, 1}};
  for (const auto& c : cases) {
    intr104(c[0]);
    EXPECT_EQ(dseg.hexdigits, c[1]) << c[0];
  }
}
