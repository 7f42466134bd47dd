// A virtual screen in a temporary file for in-process tests: FRAMEBUFFER
// points at it, the start-up probe maps it, and the data area and palette
// are put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/graphics.h"
#include "platform/vscreen_reader.h"
#include "runtime.h"

namespace rt_test {

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() { std::memcpy(saved_palette_, rt::palette, sizeof rt::palette); }

  void SetUp() override {
    char pattern[] = "/tmp/rt-screen-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/test.vscreen";
    setenv("FRAMEBUFFER", path_.c_str(), 1);
    unsetenv("RT_VSCREEN_MODE");
  }

  void TearDown() override {
    dseg = saved_;
    std::memcpy(rt::palette, saved_palette_, sizeof rt::palette);
    unsetenv("FRAMEBUFFER");
    unsetenv("RT_VSCREEN_MODE");
    std::remove(path_.c_str());
    rmdir(dir_.c_str());
  }

  // Starts the run-time's screen on a new virtual screen in this mode.
  void start(const char* mode = "1280x720x16") {
    setenv("RT_VSCREEN_MODE", mode, 1);
    rt::setfbp();
  }

  // The screen file as another process would read it.
  vscreen::header device() {
    vscreen::reader r(path_.c_str());
    EXPECT_TRUE(r.is_open());
    return r.is_open() ? r.head() : vscreen::header{};
  }

  uint32_t at(int32_t x, int32_t y) { return static_cast<uint32_t>(intr44(x, y)); }

  // Byte at of the live pixels, as another process reads it.
  uint8_t live_byte(uint64_t at) {
    vscreen::reader r(path_.c_str());
    uint8_t b = 0;
    EXPECT_TRUE(r.read(vscreen::header_bytes + at, &b, 1)) << at;
    return b;
  }

  std::string path_;

 private:
  std::string dir_;
  rt_dseg saved_ = dseg;
  uint32_t saved_palette_[256];
};

// Runs f with standard output going to a file; returns what it wrote.
template <typename F>
std::string stdout_of(F f) {
  std::fflush(stdout);
  FILE* capture = std::tmpfile();
  const int saved = dup(1);
  dup2(fileno(capture), 1);
  f();
  dup2(saved, 1);
  close(saved);
  std::string text;
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) text += static_cast<char>(c);
  std::fclose(capture);
  return text;
}

}  // namespace rt_test
