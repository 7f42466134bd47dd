// The window's keys as the Linux console sends them, and the key codes the
// held-key bitmap uses.
#include "keymap.h"

#include <gtest/gtest.h>

namespace {

using viewer::console_bytes;

// The expected strings show how modifiers combine. Shift and Caps Lock cancel out for letters, so
// a with both stays lower case. Alt puts an escape byte before the key's own byte. Ctrl keeps the
// low five bits of the character: c is 0x63 and gives 0x03, and [ is 0x5B and gives 0x1B, the same
// byte as Esc. Modifier and lock keys pressed alone must send nothing.
TEST(Keymap, KeysSendTheConsoleBytes) {
  struct {
    SDL_Keycode sym;
    Uint16 mod;
    // A C string ends at its first zero byte, so a key that sends a NUL could not be described in
    // this table.
    const char* bytes;
  } const cases[] = {
      {SDLK_5, KMOD_NONE, "5"},
      {SDLK_0, KMOD_NONE, "0"},
      {SDLK_a, KMOD_NONE, "a"},
      {SDLK_a, KMOD_LSHIFT, "A"},
      {SDLK_a, KMOD_CAPS, "A"},
      {SDLK_a, KMOD_CAPS | KMOD_RSHIFT, "a"},
      {SDLK_1, KMOD_LSHIFT, "!"},
      {SDLK_SLASH, KMOD_RSHIFT, "?"},
      {SDLK_SPACE, KMOD_NONE, " "},
      {SDLK_RETURN, KMOD_NONE, "\r"},
      {SDLK_KP_ENTER, KMOD_NONE, "\r"},
      {SDLK_BACKSPACE, KMOD_NONE, "\x7f"},
      {SDLK_ESCAPE, KMOD_NONE, "\x1b"},
      {SDLK_TAB, KMOD_NONE, "\t"},
      {SDLK_UP, KMOD_NONE, "\x1b[A"},
      {SDLK_DOWN, KMOD_NONE, "\x1b[B"},
      {SDLK_RIGHT, KMOD_NONE, "\x1b[C"},
      {SDLK_LEFT, KMOD_LSHIFT, "\x1b[D"},
      {SDLK_HOME, KMOD_NONE, "\x1b[1~"},
      {SDLK_INSERT, KMOD_NONE, "\x1b[2~"},
      {SDLK_DELETE, KMOD_NONE, "\x1b[3~"},
      {SDLK_END, KMOD_NONE, "\x1b[4~"},
      {SDLK_PAGEUP, KMOD_NONE, "\x1b[5~"},
      {SDLK_PAGEDOWN, KMOD_NONE, "\x1b[6~"},
      {SDLK_F1, KMOD_NONE, "\x1b[[A"},
      {SDLK_F5, KMOD_NONE, "\x1b[[E"},
      {SDLK_F6, KMOD_NONE, "\x1b[17~"},
      {SDLK_F10, KMOD_NONE, "\x1b[21~"},
      {SDLK_F11, KMOD_NONE, "\x1b[23~"},
      {SDLK_F12, KMOD_NONE, "\x1b[24~"},
      {SDLK_F3, KMOD_LSHIFT, "\x1b[25~"},   // Shift+F3 is F13
      {SDLK_F10, KMOD_LSHIFT, "\x1b[34~"},  // Shift+F10 is F20
      {SDLK_PAUSE, KMOD_NONE, "\x1b[P"},
      {SDLK_KP_5, KMOD_NONE, "\x1b[G"},
      {SDLK_KP_8, KMOD_NONE, "\x1b[A"},
      {SDLK_KP_5, KMOD_NUM, "5"},
      {SDLK_KP_PERIOD, KMOD_NUM, "."},
      {SDLK_q, KMOD_LALT, "\x1bq"},
      {SDLK_m, KMOD_RALT, "\x1bm"},
      {SDLK_c, KMOD_LCTRL, "\x03"},
      {SDLK_z, KMOD_RCTRL, "\x1a"},
      {SDLK_LEFTBRACKET, KMOD_LCTRL, "\x1b"},
      {SDLK_LSHIFT, KMOD_LSHIFT, ""},
      {SDLK_CAPSLOCK, KMOD_NONE, ""},
      {SDLK_LCTRL, KMOD_LCTRL, ""},
  };
  for (const auto& c : cases) {
    // The trace gives the key but not its modifiers; where a key has several rows, the expected
    // bytes in the failure tell them apart.
    SCOPED_TRACE(SDL_GetKeyName(c.sym));
    EXPECT_EQ(console_bytes(c.sym, c.mod), c.bytes);
  }
}

// A code is also a bit number in the 16-byte held-key bitmap: byte code / 8, bit code % 8. W is
// 17, so it is bit 1 of byte 2. Codes must therefore stay below 128; the largest here is Pause at
// 119. The play key expects 0, which is no real key's code.
TEST(Keymap, PhysicalKeysHaveTheirLinuxCodes) {
  // Every key that the keyboard state word looks at, and a few others.
  struct {
    SDL_Scancode code;
    int linux_code;
  } const cases[] = {
      {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_LCTRL, 29},
      {SDL_SCANCODE_RCTRL, 97},  {SDL_SCANCODE_LALT, 56},   {SDL_SCANCODE_RALT, 100},
      {SDL_SCANCODE_RIGHT, 106}, {SDL_SCANCODE_DOWN, 108},  {SDL_SCANCODE_LEFT, 105},
      {SDL_SCANCODE_UP, 103},    {SDL_SCANCODE_L, 38},      {SDL_SCANCODE_K, 37},
      {SDL_SCANCODE_J, 36},      {SDL_SCANCODE_I, 23},      {SDL_SCANCODE_D, 32},
      {SDL_SCANCODE_S, 31},      {SDL_SCANCODE_A, 30},      {SDL_SCANCODE_W, 17},
      {SDL_SCANCODE_SPACE, 57},  {SDL_SCANCODE_ESCAPE, 1},  {SDL_SCANCODE_0, 11},
      {SDL_SCANCODE_F12, 88},    {SDL_SCANCODE_PAUSE, 119}, {SDL_SCANCODE_AUDIOPLAY, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.code));
    EXPECT_EQ(viewer::linux_key_code(c.code), c.linux_code);
  }
}

// Scroll Lock is bit 0, Num Lock bit 1 and Caps Lock bit 2, so all three give 1 + 2 + 4 = 7.
// Modifiers that are not locks must leave no trace, as Shift beside Num Lock shows.
TEST(Keymap, LockModifiersBecomeConsoleFlags) {
  EXPECT_EQ(viewer::lock_flags(KMOD_NONE), 0u);
  EXPECT_EQ(viewer::lock_flags(KMOD_SCROLL), 1u);
  EXPECT_EQ(viewer::lock_flags(KMOD_NUM | KMOD_LSHIFT), 2u);
  EXPECT_EQ(viewer::lock_flags(KMOD_CAPS | KMOD_NUM | KMOD_SCROLL), 7u);
}

}  // namespace
