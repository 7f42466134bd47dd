// Special keys: the bytes a key sends after its Esc, turned into a scan code.
#include "devices/devices.h"

namespace rt {
namespace {

// The bytes of a key's sequence as one number, first byte highest.
constexpr int32_t keyseq(const char* bytes) {
  uint32_t value = 0;
  while (*bytes) value = value * 256 + static_cast<uint8_t>(*bytes++);
  return static_cast<int32_t>(value);
}

}  // namespace

// What the Linux console sends for each key, by scan code.
const int32_t scntbl[76] = {
    // 16 to 25: Alt with q w e r t y u i o p
    keyseq("q"),
    keyseq("w"),
    keyseq("e"),
    keyseq("r"),
    keyseq("t"),
    keyseq("y"),
    keyseq("u"),
    keyseq("i"),
    keyseq("o"),
    keyseq("p"),
    0,
    0,
    0,
    0,  // 26 to 29
    // 30 to 38: Alt with a s d f g h j k l
    keyseq("a"),
    keyseq("s"),
    keyseq("d"),
    keyseq("f"),
    keyseq("g"),
    keyseq("h"),
    keyseq("j"),
    keyseq("k"),
    keyseq("l"),
    0,
    0,
    0,
    0,
    0,  // 39 to 43
    // 44 to 50: Alt with z x c v b n m
    keyseq("z"),
    keyseq("x"),
    keyseq("c"),
    keyseq("v"),
    keyseq("b"),
    keyseq("n"),
    keyseq("m"),
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,  // 51 to 58
    // 59 to 68: F1 to F10
    keyseq("[[A"),
    keyseq("[[B"),
    keyseq("[[C"),
    keyseq("[[D"),
    keyseq("[[E"),
    keyseq("[17~"),
    keyseq("[18~"),
    keyseq("[19~"),
    keyseq("[20~"),
    keyseq("[21~"),
    keyseq("[P"),   // 69 Pause
    0,              // 70
    keyseq("[1~"),  // 71 Home
    keyseq("[A"),   // 72 cursor up
    keyseq("[5~"),  // 73 Page Up
    0,              // 74
    keyseq("[D"),   // 75 cursor left
    keyseq("[G"),   // 76 keypad 5
    keyseq("[C"),   // 77 cursor right
    0,              // 78
    keyseq("[4~"),  // 79 End
    keyseq("[B"),   // 80 cursor down
    keyseq("[6~"),  // 81 Page Down
    keyseq("[2~"),  // 82 Insert
    keyseq("[3~"),  // 83 Delete
    // 84 to 91: F13 to F20
    keyseq("[25~"),
    keyseq("[26~"),
    keyseq("[28~"),
    keyseq("[29~"),
    keyseq("[31~"),
    keyseq("[32~"),
    keyseq("[33~"),
    keyseq("[34~"),
};

// Only bytes already waiting belong to the sequence: nothing waits for more.
// The value keeps the last four bytes.
int32_t getscan() {
  uint32_t value = 0;
  while (bytes_waiting() > 0) value = value * 256 + static_cast<uint32_t>(readstd());
  for (int32_t row = 0; row < 76; ++row)
    if (static_cast<uint32_t>(scntbl[row]) == value) return row + first_scancode;
  return 0;
}

}  // namespace rt
