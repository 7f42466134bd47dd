/*
 * Cuts a mouse movement into steps that fit a packet and encodes each with the same buttons.
 */
#include "ps2.h"

#include <algorithm>
#include <cstdlib>

namespace viewer {
namespace {

constexpr int largest_step = 255;  // a 9-bit value, kept clear of the overflow bits
constexpr uint8_t always_set = 0x08;
constexpr uint8_t x_negative = 0x10;
constexpr uint8_t y_negative = 0x20;

ps2_packet packet(int dx, int up, unsigned buttons) {
  uint8_t head = always_set | (buttons & 7);
  if (dx < 0) head |= x_negative;
  if (up < 0) head |= y_negative;
  // The low 8 bits of a two's complement value, whose ninth bit is the sign flag in head: -5 gives
  // 0xFB with x_negative.
  return {head, static_cast<uint8_t>(dx & 0xFF), static_cast<uint8_t>(up & 0xFF)};
}

int step(int remaining) { return std::clamp(remaining, -largest_step, largest_step); }

}  // namespace

std::vector<ps2_packet> ps2_packets(int dx, int dy, unsigned buttons) {
  std::vector<ps2_packet> packets;
  int up = -dy;
  // The body runs at least once, so a zero movement still sends the buttons; dx 600 goes out as
  // 255, 255 and 90.
  do {
    int sx = step(dx), sy = step(up);
    packets.push_back(packet(sx, sy, buttons));
    dx -= sx;
    up -= sy;
  } while (dx != 0 || up != 0);
  return packets;
}

}  // namespace viewer
