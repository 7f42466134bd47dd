// The default colour map of the 8-bit modes and its request record.
#pragma once

#include <array>
#include <cstdint>

#include "core/dseg.h"

namespace rt {

// One 16-bit intensity per entry and channel, the 8-bit colour in the high byte.
extern std::array<uint16_t, 256> palred, palgrn, palblu;
extern rt_cmap palstruc;  // the whole map: start 0, len 256

// Loads the default map into the device at fd and into palette.
void load_default_palette(int fd);

}  // namespace rt
