// The three ways the user's input reaches the program: bytes typed on its
// console, PS/2 packets on its mouse device (a FIFO), and the bitmap of
// held keys with the lock flags in its keyboard state file, which the
// run-time reads in place of the event device's key request.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace viewer {

// Layout of the keyboard state file: the held-key bitmap of Linux key
// codes 0 to 127 (code k in bit k mod 8 of byte k div 8), then one byte of
// keyboard flags (bit 0 Scroll Lock, bit 1 Num Lock, bit 2 Caps Lock).
inline constexpr int held_keys_bytes = 16;
inline constexpr int keyboard_state_bytes = held_keys_bytes + 1;

class program_input {
 public:
  // Descriptors may be -1 where the program has no such input.
  program_input(int console, int mouse, int keyboard_state)
      : console_(console), mouse_(mouse), keyboard_(keyboard_state) {
    write_keyboard_state();
  }

  void type(std::string_view bytes);
  // Whether the last byte typed was Ctrl-C.
  bool ctrl_c_last() const { return ctrl_c_last_; }
  // A movement in screen pixels (y down) with the buttons now held.
  void mouse(int dx, int dy, unsigned buttons);
  void key(int linux_code, bool down);
  void locks(unsigned flags);
  // Every key counts as released (the window lost the keyboard).
  void release_all();
  const std::array<uint8_t, keyboard_state_bytes>& keyboard_state() const { return state_; }

 private:
  void write_keyboard_state();
  int console_, mouse_, keyboard_;
  bool ctrl_c_last_ = false;
  std::array<uint8_t, keyboard_state_bytes> state_{};
};

}  // namespace viewer
