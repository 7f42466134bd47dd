// Reals as text on device 8, the in-memory ring: the input text is written
// into the ring and read by the conversion, the output is read back from it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/core.h"
#include "devices/devices.h"
#include "runtime.h"

namespace {

constexpr int32_t ring_device = 8;
constexpr int32_t end_of_input = 26;
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double a_nan = std::numeric_limits<double>::quiet_NaN();

class RealText : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::psopno();  // empty ring
    dseg.backfl = 0;
    intr52(5, 5);
  }
  void TearDown() override { intr52(5, 5); }

  // Everything the ring holds that has not been read yet.
  static std::string drain() {
    std::string s;
    for (int32_t c = rt::psin(); c != end_of_input; c = rt::psin()) s += static_cast<char>(c);
    return s;
  }
  static std::string written(double x) {
    rt::psopno();
    intr48(ring_device, x);
    return drain();
  }
  static void feed(const std::string& text) {
    rt::psopno();
    for (char c : text) rt::psout(static_cast<uint8_t>(c));
  }
};

// What intr47 on a device gives, read in a child process so that a reader
// that never ends fails the test instead of stopping the suite: the value
// and the error left in errnum, or nothing when the generous deadline
// passes first.
struct read_result {
  double value;
  int32_t errnum;
};
std::optional<read_result> read_in_child(int32_t device) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const read_result r{intr47(device), dseg.errnum};
    _exit(write(fds[1], &r, sizeof r) == sizeof r ? 0 : 1);
  }
  close(fds[1]);
  pollfd p{fds[0], POLLIN, 0};
  const bool ready = poll(&p, 1, 60000) == 1;
  read_result r{};
  const bool complete = ready && read(fds[0], &r, sizeof r) == sizeof r;
  close(fds[0]);
  if (!complete) kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return complete ? std::optional(r) : std::nullopt;
}

// "·" in the expected texts stands for one blank.
std::string blanks(std::string s) {
  for (size_t i; (i = s.find("\xC2\xB7")) != std::string::npos;) s.replace(i, 2, " ");
  return s;
}

}  // namespace

TEST_F(RealText, WritesEveryForm) {
  struct Case {
    int32_t form1, form2;
    double value;
    const char* text;
  };
  const Case cases[] = {
      {5, 5, 3.14159, "····3.14159"},
      {5, 5, -3.14159, "···-3.14159"},
      {5, 5, 0.0, "····0.00000"},
      {5, 5, -0.0, "····0.00000"},
      {5, 5, 0.5, "····0.50000"},
      {5, 5, 0.999995, "····1.00000"},
      {5, 5, 123.456, "··123.45600"},
      {5, 5, 12345.678, "12345.67800"},
      {5, 5, 1234567, "1234567.00000"},
      {5, 5, 0.000123, "····0.00012"},
      {5, 5, 1e20, "100000000000000000000.00000"},
      {5, 5, inf, "INF"},
      {5, 5, -inf, "-INF"},
      {5, 5, a_nan, "NAN"},
      {5, 5, -a_nan, "NAN"},
      {0, 5, 123.456, "·1.23456E+002"},
      {0, 5, -1, "-1.00000E+000"},
      {0, 5, 0.5, "·5.00000E-001"},
      {0, 5, 9.999996, "·1.00000E+001"},
      {0, 5, 0, "·0.00000E+000"},
      {0, 5, 1.5e300, "·1.50000E+300"},
      {0, 5, 5e-324, "·4.94066E-324"},
      {-1, 5, 12345.678, "··12.34568E+003"},
      {-1, 5, 0.5, "·500.00000E-003"},
      {-1, 5, 1e-7, "·100.00000E-009"},
      {-1, 5, 999.9999996, "···1.00000E+003"},
      {-1, 3, 0.0123, "··12.300E-003"},
      {3, 0, 9.5, "·10"},
      {3, 0, 123.456, "123"},
      {5, 0, 2.5, "····3"},
      {5, 0, 3.5, "····3"},  // 3.5 / 10 + 0.05 falls just below 0.4
      {1, 2, -3.14159, "-3.14"},
  };
  for (const Case& c : cases) {
    intr52(c.form1, c.form2);
    EXPECT_EQ(written(c.value), blanks(c.text))
        << "form " << c.form1 << ", " << c.form2 << ", value " << c.value;
  }
}

TEST_F(RealText, WritingSetsTheCurrentDevice) {
  dseg.nowdev = 0;
  EXPECT_EQ(written(1.0), "    1.00000");
  EXPECT_EQ(dseg.nowdev, ring_device);
}

TEST_F(RealText, ReadsEveryForm) {
  struct Case {
    const char* input;  // "\x1A" is the end of input
    double value;
    const char* left;  // what the ring still holds afterwards
  };
  const Case cases[] = {
      {"3.25 x", 3.25, "x"}, {"-.5", -0.5, ""},       {"--2;", 2, ""},
      {"+7;", 7, ""},        {"abc12xy", 12, "y"},    {"1_000_000;", 1000000, ""},
      {"1.5E3;", 1500, ""},  {"1.5e-3;", 0.0015, ""}, {"1E+2;", 100, ""},
      {"2E 3;", 2000, ""},   {"1.5E\x1A", 1.5, ""},   {"\x1A", 0, ""},
      {"-\x1A", 0, ""},      {"1E400;", inf, ""},     {"1E-400;", 0, ""},
      {"-1E400;", -inf, ""}, {"7.1.2", 7.1, "2"},     {"12\r\n", 12, "\n"},
      {"1E--2;", 100, ""},  // each '-' after the E flips the sign
  };
  for (const Case& c : cases) {
    feed(c.input);
    dseg.nowdev = 0;
    EXPECT_EQ(intr47(ring_device), c.value) << c.input;
    EXPECT_EQ(dseg.nowdev, ring_device);
    EXPECT_EQ(drain(), c.left) << c.input;
  }
}

TEST_F(RealText, ScalesByOneOperationPerDecade) {
  // Fifteen divided by ten four times, not 15 times 10^-4.
  feed("1.5e-3;");
  EXPECT_EQ(intr47(ring_device), 15.0 / 10.0 / 10.0 / 10.0 / 10.0);
}

TEST_F(RealText, WrittenTextReadsBack) {
  intr52(0, 14);
  const double values[] = {1.0, -2.5, 6.02214076e23, 1.602176634e-19, 123456.789};
  for (double v : values) {
    const std::string text = written(v);
    feed(text + ";");
    EXPECT_NEAR(intr47(ring_device), v, std::fabs(v) * 1e-13) << text;
  }
}

TEST_F(RealText, DevicesWithoutInputEndTheNumber) {
  struct Case {
    int32_t device;
    const char* pushed_back;  // delivered once before the device's own input
    double value;
    int32_t errnum;  // with error 3 not trapped
  };
  const Case cases[] = {
      {2, nullptr, 0, 0}, {4, nullptr, 0, 0},  {5, nullptr, 0, 0},
      {7, nullptr, 0, 0}, {4, "7", 7, 0},      {7, "-", 0, 0},
      {9, nullptr, 0, 3}, {-1, nullptr, 0, 3}, {9, "5", 5, 3},
  };
  feed("12;");
  intr17(~(1 << 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    dseg.errnum = 0;
    dseg.backfl = c.pushed_back != nullptr;
    if (c.pushed_back) dseg.lastch = c.pushed_back[0];
    const std::optional<read_result> r = read_in_child(c.device);
    ASSERT_TRUE(r.has_value()) << "the reading did not end";
    EXPECT_EQ(r->value, c.value);
    EXPECT_EQ(r->errnum, c.errnum);
  }
  intr17(-1);
  dseg.backfl = 0;
  EXPECT_THROW(intr47(9), rt::exit_request);
  EXPECT_EQ(dseg.errnum, 3);
  EXPECT_EQ(drain(), "12;") << "device 8 is not read";
}

TEST_F(RealText, FractionCountsAtTheLimitRoundAtTheLastComputedDigit) {
  // The rounding place form2 + n lies beyond any int32_t. The text itself
  // would be endless; an out-of-range device ends the writing at its first
  // character, after the rounding.
  intr17(-1);
  for (const int32_t form2 : {INT32_MAX, INT32_MAX - 1}) {
    SCOPED_TRACE(form2);
    dseg.errnum = 0;
    intr52(5, form2);
    EXPECT_THROW(intr48(9, 12345.5), rt::exit_request);
    EXPECT_EQ(dseg.errnum, 3);
  }
}
