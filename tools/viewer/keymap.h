// What the Linux console sends for a key, and which Linux key code a key
// has, so that a window's keys reach the program as they would on the Pi.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <string>

namespace viewer {

// The bytes the console sends for sym pressed with the modifiers mod (US
// layout): characters, Ctrl with a letter as 1 to 26, Alt with a key as
// Esc followed by the key's character, special keys as Esc sequences.
// Empty for keys that send nothing (Shift alone, ...).
std::string console_bytes(SDL_Keycode sym, Uint16 mod);

// The Linux key code (KEY_*) of a physical key, 0 when it has none below 128.
int linux_key_code(SDL_Scancode code);

// The keyboard flags of the console (bit 0 Scroll Lock, bit 1 Num Lock,
// bit 2 Caps Lock) from SDL's lock modifiers.
unsigned lock_flags(Uint16 mod);

}  // namespace viewer
