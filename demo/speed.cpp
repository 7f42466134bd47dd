// The parent's part: keys set the pause that follows every redrawn bar in
// all nine sorting processes, through the shared speed word.
#include <unistd.h>

#include "demo.h"

namespace demo {
namespace {

constexpr int32_t keyboard = 1;
constexpr int32_t key0 = 48, key1 = 49, key9 = 57;
constexpr int32_t slowest = 3000000;  // the key 0: three seconds a bar
constexpr int32_t startup_mode = 3;   // the video mode found at start-up
constexpr int32_t end_of_input = 26;

// On a terminal 26 is Ctrl-Z, an ordinary key. From a pipe, a file or
// /dev/null it marks the end of the input, after which every read gives 26
// again: no Esc can come any more, so the end of the input is taken as Esc.
int32_t nextkey() {
  const int32_t key = intr7(keyboard);
  return key == end_of_input && !isatty(0) ? esc : key;
}

}  // namespace

bool speedkey(int32_t key) {
  constexpr int K = 0, D = 1;
  rt::activation<1, 2> frame(key);
  if (frame[K] == esc) {
    *speedcell() = 0;
    return true;
  }
  if (frame[K] == key0) {
    *speedcell() = slowest;
  } else if (frame[K] >= key1 && frame[K] <= key9) {
    frame[D] = frame[K] - key0;
    *speedcell() = sdivx(1000000, frame[D] * frame[D] * frame[D] * frame[D]);
  }
  // Any other key changes nothing.
  return false;
}

void speedcontrol() {
  constexpr int K = 0;
  rt::activation<1, 1> frame;
  do frame[K] = nextkey();
  while (!speedkey(frame[K]));
  // The sorts now run to their end without pausing; wait for the last one.
  intr106(procno());
  intr45(startup_mode);
  intr16(0);
}

}  // namespace demo
