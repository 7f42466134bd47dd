// Draws pictures on a 24-bit-colour terminal with the upper half block "▀":
// its foreground colour is the upper pixel of a cell, its background the
// lower one, so a cell shows two square-ish pixels. Only cells that changed
// since the last frame are written again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "picture.h"

namespace viewer {

class halfblock_renderer {
 public:
  // The picture is fitted into columns x rows cells at the top of the
  // terminal, centred across.
  halfblock_renderer(int columns, int rows) : columns_(columns), rows_(rows) {}

  // The terminal output that turns the previous frame into this one; empty
  // when nothing changed.
  std::string frame(const picture& screen);
  // The same, looking only at the cells whose source rows changed.
  std::string frame(const picture& screen, const changed_rows& changed);
  // Whether the last frame cleared the whole terminal (the picture's size
  // changed), so that whatever else the terminal showed must be redrawn.
  bool cleared() const { return cleared_; }

 private:
  struct cell {
    uint32_t top = 0, bottom = 0;
    bool operator==(const cell&) const = default;
  };
  int columns_, rows_;
  int left_ = 0;
  bool cleared_ = false;
  int width_ = 0;            // cells across
  std::vector<cell> cells_;  // what the terminal shows, width_ per row
  picture small_;            // the picture at the cells' size, two pixels per cell
};

}  // namespace viewer
