// A build without giflib: the recorder's tests (gif_recorder_test.cpp) read
// each recording back with giflib's decoder, so this build has none of them.
// They are counted as skipped, with the reason, rather than left out unseen;
// that this viewer refuses --record is tested with its other options.
#include <gtest/gtest.h>

namespace {

TEST(GifRecorder, NeedsGiflibToReadARecordingBack) {
  GTEST_SKIP() << "no giflib in this build: the recorder is tested where it is built";
}

}  // namespace
