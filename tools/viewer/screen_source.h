// Where the viewer gets what the program shows: the visible page of its
// screen, already turned into RGB with the colour map of the moment.
#pragma once

#include "picture.h"

namespace viewer {

class screen_source {
 public:
  virtual ~screen_source() = default;
  // Brings out up to date with the visible page and marks in changed the
  // rows that differ from what it held; false while there is nothing to
  // show (no geometry yet, or a file that cannot be read).
  virtual bool visible(picture& out, changed_rows& changed) = 0;
  // Whether the screen is in the mode it was made with.
  virtual bool in_startup_mode() = 0;
  // The page that was visible just before the last mode change; false
  // when the mode never changed.
  virtual bool before_last_mode_change(picture& out) = 0;
  // Whether another program has cut the screen file short: the program
  // can no longer draw, and the session ends.
  virtual bool cut_short() = 0;
};

}  // namespace viewer
