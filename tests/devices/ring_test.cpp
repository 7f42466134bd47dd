// Device 8: the ring that keeps the last 255 bytes written.
#include <string>

#include "device_fixture.h"

namespace {

using devices_test::DeviceTest;
class Ring : public DeviceTest {};

std::string bytes_from(int first, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s.push_back(static_cast<char>((first + i) & 0xFF));
  return s;
}

// Reads count bytes, which may include 26, then expects the ring to be
// exhausted.
std::string read_exactly(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s.push_back(static_cast<char>(intr7(8)));
  EXPECT_EQ(intr7(8), 26);
  EXPECT_EQ(dseg.psread, dseg.pswrite);
  return s;
}

}  // namespace

TEST_F(Ring, KeepsTheLast255BytesInOrder) {
  for (int count : {254, 255, 256, 300, 511, 512, 1000}) {
    SCOPED_TRACE(count);
    intr14(8);
    for (int i = 0; i < count; ++i) intr8(8, i);
    const int kept = count < 255 ? count : 255;
    EXPECT_EQ(read_exactly(kept), bytes_from(count - kept, kept));
    intr13(8);  // opening for input reads it all again
    EXPECT_EQ(read_exactly(kept), bytes_from(count - kept, kept));
  }
}

TEST_F(Ring, ReaderLosesItsOldestUnreadByteWhenTheWriterCatchesUp) {
  intr14(8);
  for (int i = 0; i < 10; ++i) intr8(8, i);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(intr7(8), i);
  // 250 more bytes: 260 written, the oldest kept is 5, the reader was at 3.
  for (int i = 10; i < 260; ++i) intr8(8, i);
  EXPECT_EQ(intr7(8), 5);
  EXPECT_EQ(read_exactly(254), bytes_from(6, 254));
}

TEST_F(Ring, ReadAtTheEndGivesTheMarkAndWaitsForTheNextByte) {
  feed("a");
  EXPECT_EQ(intr7(8), 'a');
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(intr7(8), 26);
    EXPECT_EQ(dseg.lastch, 26);
  }
  intr8(8, 'b');
  EXPECT_EQ(intr7(8), 'b');
  EXPECT_EQ(dseg.lastch, 'b');
  EXPECT_EQ(intr7(8), 26);
}

TEST_F(Ring, CommandLineWordsReadAsCharactersAndNumbers) {
  feed("abc 12 \r");
  std::string got;
  for (int i = 0; i < 8; ++i) got.push_back(static_cast<char>(intr7(8)));
  EXPECT_EQ(got, "abc 12 \r");
  EXPECT_EQ(intr7(8), 26);
  intr13(8);
  EXPECT_EQ(intr10(8), 12);
  EXPECT_EQ(intr10(8), 0);  // meets 13, then 26
}

// A run written at once leaves the ring as the same bytes written one by
// one do: kept bytes, the oldest kept, and where the reader stands, also
// when the run wraps around, fills the ring or overtakes the reader.
TEST_F(Ring, RunWrittenAtOnceEqualsByteByByte) {
  struct Case {
    int before;  // bytes written first
    int read;    // of them read
    int run;     // then one run of this length
  };
  const Case cases[] = {{0, 0, 0},    {0, 0, 11},    {250, 0, 11},   {255, 0, 1},   {300, 3, 40},
                        {10, 3, 250}, {10, 10, 300}, {200, 199, 64}, {511, 0, 255}, {0, 0, 600}};
  std::string run;
  for (int i = 0; i < 600; ++i) run.push_back(static_cast<char>('a' + i % 26));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " " << c.read << " " << c.run);
    auto prepare = [&c] {
      intr14(8);
      for (int i = 0; i < c.before; ++i) intr8(8, i);
      for (int i = 0; i < c.read; ++i) intr7(8);
    };
    prepare();
    for (int i = 0; i < c.run; ++i)
      rt::psout(static_cast<unsigned char>(run[static_cast<size_t>(i)]));
    const rt_dseg one_by_one = dseg;
    prepare();
    rt::psout_run(reinterpret_cast<const uint8_t*>(run.data()), c.run);
    EXPECT_EQ(dseg.pswrite, one_by_one.pswrite);
    EXPECT_EQ(dseg.psstart, one_by_one.psstart);
    EXPECT_EQ(dseg.psread, one_by_one.psread);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dseg.pbuf), 256),
              std::string(reinterpret_cast<const char*>(one_by_one.pbuf), 256));
  }
}
