// The speed controller's step: every key against the shared speed word.
#include "recording.h"

using namespace demo_test;

namespace {

class Speed : public Recorded {};

}  // namespace

TEST_F(Speed, DigitsSetTheDelayAndEscStopsIt) {
  const struct {
    int32_t key, speed;
  } cases[] = {
      {'0', 3000000}, {'1', 1000000}, {'2', 62500}, {'3', 12345}, {'4', 3906},
      {'5', 1600},    {'6', 771},     {'7', 416},   {'8', 244},   {'9', 152},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    speed_ = -7;
    EXPECT_FALSE(demo::speedkey(c.key));
    EXPECT_EQ(speed_, c.speed);
  }
  speed_ = 152;
  EXPECT_TRUE(demo::speedkey(27));
  EXPECT_EQ(speed_, 0);
}

TEST_F(Speed, OtherKeysChangeNothing) {
  // Letters, Enter, a special key (0), the neighbours of the digits, and
  // codes beyond the low byte.
  for (int32_t key : std::initializer_list<int32_t>{'a', 'Z', 13, 10, 0, '/', ':', ' ', 127, 255,
                                                    27 + 256, 48 + 256, -1}) {
    SCOPED_TRACE(key);
    speed_ = 12345;
    EXPECT_FALSE(demo::speedkey(key));
    EXPECT_EQ(speed_, 12345);
  }
}

TEST_F(Speed, TheStepGivesItsFrameBack) {
  uint8_t* top = heapptr;
  int32_t* base1 = dseg.base1;
  demo::speedkey('5');
  EXPECT_EQ(heapptr, top);
  EXPECT_EQ(dseg.base1, base1);
}
