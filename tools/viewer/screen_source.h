// Where the viewer gets what the program shows: the visible page of its
// screen, already turned into RGB with the colour map of the moment.
#pragma once

#include <cstdint>

#include "picture.h"

namespace viewer {

class screen_source {
 public:
  virtual ~screen_source() = default;
  // Fills out with the visible page; false while there is nothing to show
  // (no geometry yet, or a file that cannot be read).
  virtual bool visible(picture& out) = 0;
};

}  // namespace viewer
