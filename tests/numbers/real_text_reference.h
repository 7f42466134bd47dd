// The real text forms written down step by step, on strings instead of
// devices: the yardstick that the run-time's faster conversions must match
// character for character and bit for bit. Every operation is one plain
// double operation, in the order the algorithm names them.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace real_text_reference {

inline constexpr int32_t sigfig = 15;
inline constexpr int32_t end_of_input = 26;
inline constexpr double rndtbl[16] = {0.5,  0.05,  0.005, 5e-4,  5e-5,  5e-6,  5e-7,  5e-8,
                                      5e-9, 5e-10, 5e-11, 5e-12, 5e-13, 5e-14, 5e-15, 5e-16};

// Writing x with the format form1, form2.
class writer {
 public:
  writer(int32_t form1, int32_t form2) : form1_(form1), form2_(form2) {}

  std::string operator()(double x) {
    out_.clear();
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x < 0.0 ? "-INF" : "INF";
    negative_ = x < 0.0;
    m_ = std::fabs(x);
    e_ = 0;
    if (form1_ > 0) {
      fixpt(form1_, form1_);
      return out_;
    }
    const double base = form1_ == 0 ? 10.0 : 1000.0;
    const int32_t decades = form1_ == 0 ? 1 : 3;
    if (m_ != 0.0) {
      while (m_ < 1.0) {
        m_ = m_ * base;
        e_ = e_ - decades;
      }
      while (!(m_ < base)) {
        m_ = m_ / base;
        e_ = e_ + decades;
      }
    }
    fixpt(form1_ == 0 ? 2 : 4, form1_);
    out_ += 'E';
    if (e_ >= 0) {
      out_ += '+';
    } else {
      out_ += '-';
      e_ = -e_;
    }
    if (e_ < 10)
      out_ += "00";
    else if (e_ < 100)
      out_ += "0";
    out_ += std::to_string(e_);
    return out_;
  }

 private:
  void fixpt(int32_t w, int32_t form1) {
    bool below1 = m_ < 1.0;
    int32_t n = 0;
    if (m_ != 0.0) {
      while (!(m_ < 1.0)) {
        m_ = m_ / 10.0;
        n = n + 1;
      }
      int64_t k = int64_t{form2_} + n;
      if (k < 0 || k > 15) k = 15;
      m_ = m_ + rndtbl[k];
      if (!(m_ < 1.0)) {
        below1 = false;
        if (form1 == 0) {
          n = n - 1;
          e_ = e_ + 1;
        } else if (form1 < 0 && n == 3) {
          n = 0;
          e_ = e_ + 3;
        }
        while (!(m_ < 1.0)) {
          m_ = m_ / 10.0;
          n = n + 1;
        }
      }
    }
    int64_t spaces = int64_t{w} - n;
    if (below1) spaces = spaces - 1;
    if (negative_) spaces = spaces - 1;
    for (; spaces > 0; --spaces) out_ += ' ';
    if (negative_) out_ += '-';
    if (below1) out_ += '0';
    budget_ = sigfig;
    digout(n);
    if (form2_ > 0) {
      out_ += '.';
      digout(form2_);
    }
  }

  void digout(int32_t c) {
    for (; c > 0; --c) {
      if (budget_ == 0) {
        out_ += '0';
        continue;
      }
      m_ = m_ * 10.0;
      const int32_t d = static_cast<int32_t>(m_);
      out_ += static_cast<char>('0' + (d == 10 ? 9 : d));
      m_ = m_ - d;
      budget_ = budget_ - 1;
    }
  }

  int32_t form1_, form2_;
  std::string out_;
  bool negative_ = false;
  double m_ = 0.0;
  int32_t e_ = 0;
  int32_t budget_ = sigfig;
};

// What reading a real from a text gives: the value and the number of
// characters consumed. Past the end the text delivers the end-of-input mark.
struct reading {
  double value;
  size_t consumed;
};

class reader {
 public:
  explicit reader(std::string_view text) : text_(text) {}

  reading operator()() {
    double m = 0.0;
    int32_t e = 0;
    bool negative = false;
    int32_t c = getdig();
    bool fraction = false;
    for (;;) {
      if (digit_) break;
      if (c == end_of_input) return {0.0, at_};
      if (c == '-') negative = !negative;
      if (c == '.') {
        fraction = true;
        c = getdig();
        break;
      }
      c = getdig();
    }
    if (!fraction) {
      for (; digit_; c = getdig()) m = m * 10.0 + c;
      if (c == '.') {
        fraction = true;
        c = getdig();
      }
    }
    if (fraction) {
      for (; digit_; c = getdig()) {
        m = m * 10.0 + c;
        e = e - 1;
      }
    }
    if (c == 'E' || c == 'e') {
      bool minus = false;
      uint32_t k = 0;
      bool ended = false;
      c = getdig();
      while (!digit_) {
        if (c == end_of_input) {
          ended = true;
          break;
        }
        if (c == '-') minus = !minus;
        c = getdig();
      }
      if (!ended) {
        for (; digit_; c = getdig()) k = k * 10u + static_cast<uint32_t>(c);
        e = static_cast<int32_t>(minus ? static_cast<uint32_t>(e) - k
                                       : static_cast<uint32_t>(e) + k);
      }
    }
    // Stopping once m is 0 or infinite changes no result, only the time.
    for (; e > 0 && m != 0.0 && !std::isinf(m); --e) m = m * 10.0;
    for (; e < 0 && m != 0.0 && !std::isinf(m); ++e) m = m / 10.0;
    return {negative ? -m : m, at_};
  }

 private:
  // A digit's value with digit_ set, or the character itself.
  int32_t getdig() {
    int32_t c;
    do {
      c = at_ < text_.size() ? static_cast<unsigned char>(text_[at_]) : end_of_input;
      if (at_ < text_.size()) ++at_;
    } while (c == '_');
    digit_ = c >= '0' && c <= '9';
    return digit_ ? c - '0' : c;
  }

  std::string_view text_;
  size_t at_ = 0;
  bool digit_ = false;
};

}  // namespace real_text_reference
