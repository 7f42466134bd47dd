// The numbered video modes.
#pragma once

#include <cstdint>

namespace rt {

struct video_mode {
  int32_t mode, width, height, depth;  // depth: the depth code
};

// Searched from the top; the last row (mode -1) ends the search and gives
// the geometry of every number no row holds. Mode 3 always means the
// start-up geometry, whatever its row says.
extern const video_mode svtbl[42];

}  // namespace rt
