// The keyboard state word and stuffing a character into the terminal input.
#include <sys/ioctl.h>

#include "platform/keyboard_device.h"
#include "runtime.h"

namespace {

static_assert(TIOCSTI == 21522);

// Which held key sets which bit of the state word. The direction groups
// (cursor keys, I J K L, W A S D) each run right, down, left, up.
struct key_bit {
  uint8_t code;  // Linux key code
  uint8_t bit;
};

constexpr key_bit key_bits[] = {
    {54, 0},    // right Shift
    {42, 1},    // left Shift
    {29, 2},    // left Ctrl
    {97, 2},    // right Ctrl
    {56, 3},    // left Alt
    {100, 3},   // right Alt
    {106, 8},   // cursor right
    {108, 9},   // cursor down
    {105, 10},  // cursor left
    {103, 11},  // cursor up
    {38, 12},   // L
    {37, 13},   // K
    {36, 14},   // J
    {23, 15},   // I
    {32, 16},   // D
    {31, 17},   // S
    {30, 18},   // A
    {17, 19},   // W
    {57, 30},   // Space
    {1, 31},    // Esc: the word is negative while it is held
};

constexpr int lock_flags_shift = 4;  // Scroll, Num, Caps Lock into bits 4 to 7

bool held(const uint8_t (&keys)[16], uint8_t code) { return (keys[code / 8] >> (code % 8)) & 1; }

}  // namespace

extern "C" {

int32_t intr93() {
  uint8_t flags = 0;
  rt::read_keyboard_flags(flags);
  uint32_t state = static_cast<uint32_t>(flags & 0x0F) << lock_flags_shift;
  rt::read_held_keys(dseg.kdfd, dseg.keys);  // a failed read keeps the last bitmap
  for (const key_bit& k : key_bits)
    if (held(dseg.keys, k.code)) state |= 1u << k.bit;
  return static_cast<int32_t>(state);
}

int32_t intr96(int32_t ch) {
  char byte = static_cast<char>(ch);
  ioctl(0, TIOCSTI, &byte);  // not queued when the terminal refuses
  return ch;
}

}  // extern "C"
