// A display that records what the shipped sorts show instead of drawing
// it, and a fixture that gives each test a fresh level-0 frame.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/core.h"
#include "demo.h"

namespace demo_test {

using store = std::pair<int32_t, int32_t>;  // position, value shown
using data = std::array<int32_t, 100>;

struct recording {
  std::string title;
  int32_t x = -1, y = -1;
  int panels = 0;
  std::vector<int32_t> waits;  // every wait, the start pause included
  int waits_before_first_store = -1;
  std::vector<store> stores;
  int mismatches = 0;  // displays whose value is not the one stored there
};

// Turns a high-bit-terminated text back into a plain string.
inline std::string plain(const char* s) {
  std::string out;
  for (;; ++s) {
    out += static_cast<char>(*s & 0x7F);
    if (*s & 0x80) return out;
  }
}

class Recorded : public ::testing::Test {
 protected:
  static recording* rec;

  void SetUp() override {
    rt::heap_reset();
    dseg.traps = -1;
    demo::makeglobals();
    saved_ = demo::screen;
    rec = &log_;
    demo::screen = {panel, element, wait};
    demo::setspeedcell(&speed_);
    speed_ = demo::startspeed;
  }
  void TearDown() override {
    demo::screen = saved_;
    rec = nullptr;
  }

  void load(const data& d) {
    for (int i = 0; i < 100; ++i) demo::values()[i] = d[i];
  }
  data current() const {
    data d;
    for (int i = 0; i < 100; ++i) d[i] = demo::values()[i];
    return d;
  }
  // Runs one sort and checks that it gave back every frame it took.
  recording run(void (*sort)(int32_t, int32_t), int32_t x, int32_t y) {
    log_ = {};
    uint8_t* top = heapptr;
    int32_t* base1 = dseg.base1;
    int32_t* base2 = dseg.base2;
    sort(x, y);
    EXPECT_EQ(heapptr, top);
    EXPECT_EQ(dseg.base1, base1);
    EXPECT_EQ(dseg.base2, base2);
    return log_;
  }

  int32_t speed_ = 0;

 private:
  static void panel(int32_t x, int32_t y, const char* title) {
    rec->title = plain(title);
    rec->x = x;
    rec->y = y;
    ++rec->panels;
  }
  static void element(int32_t index, int32_t value, int32_t x, int32_t y) {
    if (rec->waits_before_first_store < 0)
      rec->waits_before_first_store = static_cast<int>(rec->waits.size());
    if (index < 0 || index > 99 || demo::values()[index] != value || x != rec->x || y != rec->y)
      ++rec->mismatches;
    rec->stores.emplace_back(index, value);
  }
  static void wait(int32_t microseconds) { rec->waits.push_back(microseconds); }

  recording log_;
  demo::display saved_{};
};

inline recording* Recorded::rec = nullptr;

}  // namespace demo_test
