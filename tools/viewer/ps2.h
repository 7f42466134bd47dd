// Mouse movement as the kernel's mouse device delivers it: 3-byte PS/2
// packets, x to the right and y upward, at most 255 units per packet.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace viewer {

using ps2_packet = std::array<uint8_t, 3>;

enum mouse_button : unsigned { button_left = 1, button_right = 2, button_middle = 4 };

// The packets for a movement of dx, dy screen pixels (y grows downward) with
// the buttons held; a large movement is split over several packets, and a
// button change without movement is one packet with no movement.
std::vector<ps2_packet> ps2_packets(int dx, int dy, unsigned buttons);

}  // namespace viewer
