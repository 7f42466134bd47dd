// The keyboard as the system reports it: the keys held down on the input
// event device and the lock flags of the terminal. Each reader is a pointer
// so that a test can put a keyboard of its own in place of the device.
//
// A regular file may stand in for the event device (RT_KEYBOARD), as the
// virtual screen viewer keeps one: bytes 0 to 15 hold the bitmap of held
// keys, byte 16 the keyboard flags. The system readers fall back to it
// when the terminal or the descriptor does not answer the requests. In the
// input folder such a file counts as a keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rt {

// Opens the keyboards of the held-key state at start-up: the device
// RT_KEYBOARD names when it is set; otherwise every event device of the
// input folder (event0, event1, ...) that reports the letter keys, and
// event0 when none does. Gives the first descriptor (-1 when none opens);
// the held keys of the others are merged into every read of it.
int32_t open_keyboards();

// The event devices of the input folder (eventN for every number N), in
// the order of their numbers.
std::vector<std::string> event_device_paths();

// Whether the event device open at fd reports key events for every letter
// (its capability bits): what makes it a keyboard. A regular file standing
// in for the device counts as one.
bool is_keyboard(int fd);

// Copies the bitmap of held keys (codes 0 to 127, code k in bit k mod 8 of
// byte k div 8) of the event device fd, or of the state file fd, into
// keys, merged with those of the other keyboards when fd is the one
// open_keyboards gave; false, and keys left alone, when none answers.
extern bool (*read_held_keys)(int32_t fd, uint8_t (&keys)[16]);

// Reads the keyboard flags of the terminal on standard input (bit 0 Scroll
// Lock, bit 1 Num Lock, bit 2 Caps Lock), or else of the state file named
// by RT_KEYBOARD; false when neither answers.
extern bool (*read_keyboard_flags)(uint8_t& flags);

// Whether the key capability bits of an event device (EVIOCGBIT(EV_KEY),
// at least its first 8 bytes) hold all 26 letter keys: what makes the
// device a keyboard.
bool has_every_letter_key(const uint8_t* key_bits);

inline constexpr int keyboard_file_flags_at = 16;  // where the state file keeps the flags

// The readers that ask the system; the pointers start out at these.
bool system_held_keys(int32_t fd, uint8_t (&keys)[16]);
bool system_keyboard_flags(uint8_t& flags);

}  // namespace rt
