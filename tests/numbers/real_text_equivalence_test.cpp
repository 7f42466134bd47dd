// The run-time's real text conversions against the step-by-step reference
// (real_text_reference.h) on a large fixed sample of values, formats and
// texts: every text written must be the same, character for character, and
// every value read the same, bit for bit, with the same characters consumed.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "devices/devices.h"
#include "real_text_reference.h"
#include "runtime.h"

namespace {

constexpr int32_t ring_device = 8;
constexpr size_t ring_capacity = 255;  // the ring keeps its last 255 bytes
constexpr int max_reports = 10;

std::string drain() {
  std::string s;
  for (int32_t c = rt::psin(); c != real_text_reference::end_of_input; c = rt::psin())
    s += static_cast<char>(c);
  return s;
}

std::string written(double x) {
  rt::psopno();
  intr48(ring_device, x);
  return drain();
}

std::string hex(double x) {
  char s[32];
  std::snprintf(s, sizeof s, "%a", x);
  return s;
}

double from_bits(uint64_t bits) { return std::bit_cast<double>(bits); }

// Values whose text is decided near a rounding edge: half-way cases, values
// next to powers of ten, runs of nines that carry into a new leading digit,
// and the ends of the double range.
std::vector<double> edge_values() {
  std::vector<double> v = {0.0,
                           -0.0,
                           DBL_MIN,
                           -DBL_MIN,
                           DBL_TRUE_MIN,
                           DBL_MAX,
                           -DBL_MAX,
                           std::nextafter(DBL_MIN, 0.0),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           1.0,
                           0.1,
                           0.5,
                           2.5,
                           3.5,
                           9.5,
                           0.999995,
                           9.999996,
                           999.9999996,
                           99999.999995,
                           123456789012345678.0,
                           0x1p53,
                           0x1p53 + 2.0,
                           0x1p-1022 * 3.0};
  for (int j = -320; j <= 308; ++j) {
    const double p = std::pow(10.0, j);
    v.push_back(p);
    v.push_back(std::nextafter(p, 0.0));
    v.push_back(std::nextafter(p, HUGE_VAL));
  }
  for (int j = 0; j <= 17; ++j) {
    const double p = std::pow(10.0, -j);
    v.push_back(0.5 * p);        // half a unit of the j-th place
    v.push_back(1.0 - 0.5 * p);  // nines that round up to 1
    v.push_back(10.0 - 5.0 * p);
    v.push_back(1000.0 - 500.0 * p);
    v.push_back(2.5 * p);
    v.push_back(3.5 * p);
  }
  return v;
}

// Doubles of every exponent, from their bit patterns, doubles with all 53
// bits in use between 0 and 1000, and short decimal values such as
// programs print.
std::vector<double> sample_values(size_t count) {
  std::mt19937_64 gen(20261223);
  std::uniform_int_distribution<int> digits(1, 17);
  std::uniform_int_distribution<int> decade(-30, 30);
  std::uniform_real_distribution<double> below_1000(0.0, 1000.0);
  std::vector<double> v;
  while (v.size() < count) {
    v.push_back(from_bits(gen()));  // any sign, exponent and fraction
    v.push_back(below_1000(gen));
    v.push_back(below_1000(gen) / 1000.0);
    const double scale = std::pow(10.0, decade(gen));
    const uint64_t mantissa = gen() % static_cast<uint64_t>(std::pow(10.0, digits(gen)));
    v.push_back(static_cast<double>(mantissa) * scale);
    v.push_back(-static_cast<double>(mantissa) / scale);
  }
  return v;
}

struct format {
  int32_t form1, form2;
};

// Every kind of format: the three forms with minimum widths around the
// digits, and fraction digits around the 15 computed digits, including
// the negative counts that only move the rounding place.
std::vector<format> formats() {
  const int32_t form1s[] = {INT32_MIN, -7, -1, 0, 1, 2, 3, 5, 8, 12, 30};
  const int32_t form2s[] = {INT32_MIN, -20, -16, -15, -6, -1, 0, 1, 2, 3, 5, 9, 14, 15, 16, 20, 40};
  std::vector<format> f;
  for (int32_t a : form1s)
    for (int32_t b : form2s) f.push_back({a, b});
  return f;
}

class RealTextEquivalence : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::psopno();
    dseg.backfl = 0;
  }
  void TearDown() override { intr52(5, 5); }

  void expect_written(const format& f, double x) {
    const std::string expected = real_text_reference::writer(f.form1, f.form2)(x);
    if (expected.size() > ring_capacity) return;  // a fixed-point text of a huge value
    ++compared_;
    const std::string actual = written(x);
    if (actual == expected) return;
    ++failures_;
    if (failures_ <= max_reports)
      ADD_FAILURE() << "form " << f.form1 << ", " << f.form2 << ", value " << hex(x) << ": \""
                    << actual << "\", expected \"" << expected << "\"";
  }

  // With pushed_back the first character comes back from lastch, so that
  // the whole number goes through chin instead of the ring's own reader.
  void expect_read(const std::string& text, bool pushed_back = false) {
    ASSERT_LE(text.size(), ring_capacity);
    const real_text_reference::reading expected = real_text_reference::reader(text)();
    rt::psopno();
    for (size_t i = pushed_back && !text.empty() ? 1 : 0; i < text.size(); ++i)
      rt::psout(static_cast<uint8_t>(text[i]));
    if (pushed_back && !text.empty()) {
      dseg.lastch = static_cast<uint8_t>(text[0]);
      dseg.backfl = 1;
    }
    dseg.nowdev = 0;
    const double value = intr47(ring_device);
    const size_t consumed = text.size() - drain().size();
    EXPECT_EQ(dseg.backfl, 0);
    ++compared_;
    if (std::bit_cast<uint64_t>(value) == std::bit_cast<uint64_t>(expected.value) &&
        consumed == expected.consumed)
      return;
    ++failures_;
    if (failures_ <= max_reports)
      ADD_FAILURE() << "\"" << text << "\": " << hex(value) << " after " << consumed
                    << " characters, expected " << hex(expected.value) << " after "
                    << expected.consumed;
  }

  int compared_ = 0;
  int failures_ = 0;
};

TEST_F(RealTextEquivalence, WritesEdgeValuesInEveryFormat) {
  const std::vector<double> values = edge_values();
  for (const format& f : formats()) {
    intr52(f.form1, f.form2);
    for (double x : values) {
      expect_written(f, x);
      expect_written(f, -x);
    }
  }
  EXPECT_EQ(failures_, 0) << "of " << compared_;
  EXPECT_GT(compared_, 700000);  // the huge fixed-point texts are the only ones left out
}

TEST_F(RealTextEquivalence, WritesSampledValuesInEveryFormat) {
  const std::vector<double> values = sample_values(5000);
  for (const format& f : formats()) {
    intr52(f.form1, f.form2);
    for (double x : values) expect_written(f, x);
  }
  EXPECT_EQ(failures_, 0) << "of " << compared_;
  EXPECT_GT(compared_, 500000);
}

// Texts built from the parts a number can have, each part in its usual and
// its odd forms: junk and signs before it, long runs of digits, underscores,
// a fraction, an exponent with its own junk and signs, and what ends it.
std::string random_text(std::mt19937_64& gen) {
  auto pick = [&](const char* choices) {
    const std::string_view s(choices);
    return s[gen() % s.size()];
  };
  auto chance = [&](int percent) { return static_cast<int>(gen() % 100) < percent; };
  auto digits = [&](size_t most, std::string& t) {
    const size_t count = gen() % (most + 1);
    for (size_t i = 0; i < count; ++i) {
      if (chance(3)) t += '_';
      t += chance(10) ? '0' : chance(10) ? '9' : static_cast<char>('0' + gen() % 10);
    }
  };
  std::string t;
  while (chance(20)) t += pick(" +-x_.eE;");
  if (chance(30)) t += '-';
  digits(chance(20) ? 40 : 12, t);
  if (chance(60)) {
    t += '.';
    digits(chance(20) ? 40 : 10, t);
  }
  if (chance(40)) {
    t += pick("Ee");
    while (chance(25)) t += pick(" +-_x\r\n");
    digits(chance(10) ? 12 : 3, t);
  }
  if (chance(90)) t += pick(" ;x.E-\r");
  return t;
}

TEST_F(RealTextEquivalence, ReadsSampledTexts) {
  std::mt19937_64 gen(4711);
  for (int i = 0; i < 200000; ++i) expect_read(random_text(gen));
  EXPECT_EQ(failures_, 0) << "of " << compared_;
}

TEST_F(RealTextEquivalence, ReadsSampledTextsThroughChin) {
  std::mt19937_64 gen(1848);
  for (int i = 0; i < 20000; ++i) expect_read(random_text(gen), true);
  EXPECT_EQ(failures_, 0) << "of " << compared_;
}

TEST_F(RealTextEquivalence, ReadsWhatFormattersWrite) {
  std::mt19937_64 gen(1789);
  const char* const forms[] = {"%.17g", "%.25e", "%.20f", "%.3f", "%.0f", "%.40g"};
  char text[ring_capacity + 1];
  const std::vector<double> values = edge_values();
  for (double x : values) {
    for (const char* form : forms) {
      if (std::snprintf(text, sizeof text, form, x) < static_cast<int>(ring_capacity))
        expect_read(text);
    }
  }
  for (int i = 0; i < 20000; ++i) {
    const double x = from_bits(gen());
    for (const char* form : forms) {
      if (std::snprintf(text, sizeof text, form, x) < static_cast<int>(ring_capacity))
        expect_read(text);
    }
  }
  EXPECT_EQ(failures_, 0) << "of " << compared_;
}

TEST_F(RealTextEquivalence, ReadsEdgeTexts) {
  const std::string edge_texts[] = {
      "0",
      "-0",
      "-0.000e5",
      ".",
      "-.",
      "E5",
      // The mantissa's digits gather in a word while w x 10 + 9 fits it: on
      // 32-bit targets 429496728 is the last such w, around 2^32.
      "429496728",
      "4294967289",
      "4294967290",
      "4294967295",
      "4294967296",
      "4294967299",
      "42949672959",
      "4294967296E-10",
      "42949.67296",
      ".4294967296",
      // On 64-bit targets the word stops where doubles stop holding every
      // whole number, around 2^53.
      "900719925474098",
      "9007199254740989",
      "9007199254740999",
      "9007199254740992",
      "9007199254740993",
      "9007199254740993.5",
      "90071992547409931",
      "900719925474099",
      "9007199254740991.9",
      "18446744073709551615",
      "18446744073709551616",
      "1" + std::string(30, '0'),
      "0." + std::string(40, '0') + "1",
      std::string(200, '9'),
      std::string(200, '9') + "E-300",
      std::string(200, '9') + "E-523",  // 523 divisions, ending among the subnormals
      std::string(200, '9') + "E-524",
      "0.000000000000000000000000000000000000001E-284",
      "1e308",
      "1.7976931348623157e308",
      "1.8e308",
      "1e309",
      "4.9e-324",
      "2.4703282292062328e-324",
      "2.4703282292062327e-324",
      "1e-325",
      "2.2250738585072014e-308",
      "1E2147483647",
      "1E2147483648",
      "1E4294967295",
      "1E4294967296",
      "1E-2147483648",
      "0E99999999999",
      "0.1E-2147483647",
      "1_2.3_4E_5",
      "--__-1.5",
  };
  for (const std::string& text : edge_texts) {
    expect_read(text);
    expect_read(text + ";");
  }
  EXPECT_EQ(failures_, 0) << "of " << compared_;
}

}  // namespace
