// Pictures to and from PNG files (8-bit RGB).
#pragma once

#include <optional>
#include <string>

#include "picture.h"

namespace viewer {

bool write_png(const picture& screen, const std::string& path);
std::optional<picture> read_png(const std::string& path);

}  // namespace viewer
