// In-process tests of the console: standard input becomes a pipe holding
// the typed bytes (then its end); while a test runs console code through
// output_of, standard output is a pipe whose bytes the test reads back.
// The console fields of the data area start clean.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "runtime.h"

namespace console_test {

class ConsoleStdio : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_in_ = dup(0);
    saved_out_ = dup(1);
    ASSERT_GE(saved_in_, 0);
    ASSERT_GE(saved_out_, 0);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    out_read_ = out[0];
    out_write_ = out[1];
    fcntl(out_read_, F_SETFL, O_NONBLOCK);
    type("");
    dseg.scancode = 0;
    dseg.kbinx = dseg.kbbufsiz = 0;
    dseg.cinflag = dseg.ctcflag = 0;
    dseg.lastch = 0;
    dseg.penx = dseg.peny = 0;
    dseg.nowdev = 0;
    dseg.fontheight = 16;
  }

  void TearDown() override {
    dup2(saved_in_, 0);
    close(saved_in_);
    close(saved_out_);
    close(out_read_);
    close(out_write_);
  }

  // Replaces standard input with exactly these bytes, then end of input.
  void type(std::string_view bytes) {
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(write(in[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(in[1]);
    dup2(in[0], 0);
    close(in[0]);
  }

  // Runs f with standard output captured (the test's own reports still go
  // to the real output) and gives f's result and what it wrote.
  template <typename F>
  auto output_of(F f) {
    struct restore {
      int saved;
      ~restore() { dup2(saved, 1); }
    };
    dup2(out_write_, 1);
    restore guard{saved_out_};
    if constexpr (std::is_void_v<decltype(f())>) {
      f();
      return written();
    } else {
      auto result = f();
      return std::pair{result, written()};
    }
  }

 private:
  // Everything written to the output pipe and not yet read.
  std::string written() {
    std::string bytes;
    char buffer[512];
    for (ssize_t n; (n = read(out_read_, buffer, sizeof buffer)) > 0;)
      bytes.append(buffer, static_cast<size_t>(n));
    return bytes;
  }

  int saved_in_ = -1;
  int saved_out_ = -1;
  int out_read_ = -1;
  int out_write_ = -1;
};

}  // namespace console_test
