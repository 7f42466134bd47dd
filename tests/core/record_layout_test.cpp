// The records that intrinsics hand out by address are read by position:
// every field must lie at the byte offset docs/interface.md gives for the
// word size of the target (4-byte addresses on 32-bit ARM, 8-byte ones on
// x86_64 and arm64).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "core/dseg.h"
#include "runtime.h"

namespace {

constexpr bool wide = sizeof(void*) == 8;

template <typename T>
T read_at(const void* record, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
  return value;
}

struct word_field {
  const char* name;
  int32_t* field;
  std::size_t offset32, offset64;
};

}  // namespace

TEST(RecordLayout, ScreenBlockFieldsLieAtTheDocumentedOffsets) {
  const word_field words[] = {
      {"scrwidth", &dseg.scrwidth, 0, 0},
      {"scrheight", &dseg.scrheight, 4, 4},
      {"scrdepth", &dseg.scrdepth, 8, 8},
      {"penx", &dseg.penx, 16, 24},
      {"peny", &dseg.peny, 20, 28},
      {"scrwidth0", &dseg.scrwidth0, 24, 32},
      {"scrheight0", &dseg.scrheight0, 28, 36},
      {"scrdepth0", &dseg.scrdepth0, 32, 40},
      {"scrheight2", &dseg.scrheight2, 36, 44},
      {"bytesPerLine", &dseg.bytesPerLine, 40, 48},
  };
  int32_t mark = 1000;
  for (const word_field& w : words) *w.field = ++mark;
  uint8_t pixels[4];
  dseg.framebuf = pixels;

  const int32_t* block = intr97();
  mark = 1000;
  for (const word_field& w : words) {
    SCOPED_TRACE(w.name);
    EXPECT_EQ(read_at<int32_t>(block, wide ? w.offset64 : w.offset32), ++mark);
  }
  EXPECT_EQ(read_at<uint8_t*>(block, wide ? 16 : 12), pixels);
}

TEST(RecordLayout, MouseRecordsAreWordsOnEveryTarget) {
  dseg.micefd = -1;  // no mouse: the records keep what is stored in them
  dseg.scrwidth = dseg.scrheight = 1000;
  dseg.micex = 11, dseg.micey = 22, dseg.micebut = 5;
  dseg.mickx = 40, dseg.mickx0 = 7, dseg.micky = 50, dseg.micky0 = 8;

  const int32_t* position = intr86();
  EXPECT_EQ(read_at<int32_t>(position, 0), 11);
  EXPECT_EQ(read_at<int32_t>(position, 4), 22);
  EXPECT_EQ(read_at<int32_t>(position, 8), 5);
  const int32_t* motion = intr87();
  EXPECT_EQ(read_at<int32_t>(motion, 0), 33);
  EXPECT_EQ(read_at<int32_t>(motion, 4), 42);
}

TEST(RecordLayout, DateRecordIsEightBytes) {
  const uint8_t* date = intr95();
  EXPECT_EQ(date, dseg.dtime);
  EXPECT_GE(date[1], 1);
  EXPECT_LE(date[1], 12);  // month
  EXPECT_LE(date[3], 23);  // hour
  EXPECT_LE(date[6], 99);  // hundredths
  EXPECT_LE(date[7], 6);   // weekday
}
