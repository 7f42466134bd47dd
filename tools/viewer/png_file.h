// Pictures to and from PNG files (8-bit RGB), in builds that have libpng
// (png_file.cpp). Builds without it link no_png.cpp: png_built is false
// and nothing is written.
#pragma once

#include <optional>
#include <string>

#include "picture.h"

namespace viewer {

extern const bool png_built;

bool write_png(const picture& screen, const std::string& path);
std::optional<picture> read_png(const std::string& path);

}  // namespace viewer
