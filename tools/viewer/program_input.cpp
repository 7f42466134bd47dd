#include "program_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "ps2.h"

namespace viewer {

void program_input::type(std::string_view bytes) {
  if (!bytes.empty()) ctrl_c_last_ = bytes.back() == 3;
  while (console_ >= 0 && !bytes.empty()) {
    const ssize_t n = write(console_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{console_, POLLOUT, 0};  // the program reads slowly: wait for room
      if (poll(&p, 1, 1000) <= 0) return;
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

void program_input::mouse(int dx, int dy, unsigned buttons) {
  if (mouse_ < 0) return;
  for (const ps2_packet& p : ps2_packets(dx, dy, buttons))
    if (write(mouse_, p.data(), p.size()) != static_cast<ssize_t>(p.size()))
      return;  // nobody reads the mouse: the movement is dropped, as the device would
}

void program_input::key(int code, bool down) {
  if (code <= 0 || code >= held_keys_bytes * 8) return;
  const uint8_t bit = static_cast<uint8_t>(1u << (code % 8));
  const uint8_t before = state_[code / 8];
  state_[code / 8] = down ? before | bit : before & ~bit;
  if (state_[code / 8] != before) write_keyboard_state();
}

void program_input::locks(unsigned flags) {
  const uint8_t byte = static_cast<uint8_t>(flags & 7);
  if (state_[held_keys_bytes] == byte) return;
  state_[held_keys_bytes] = byte;
  write_keyboard_state();
}

void program_input::release_all() {
  for (int i = 0; i < held_keys_bytes; ++i) state_[i] = 0;
  write_keyboard_state();
}

void program_input::write_keyboard_state() {
  // One write at offset 0, so that a reader sees the old or the new state.
  if (keyboard_ >= 0) (void)!pwrite(keyboard_, state_.data(), state_.size(), 0);
}

}  // namespace viewer
