// The program's virtual screen file as the viewer's picture source.
#pragma once

#include <memory>
#include <string>

#include "screen_source.h"

namespace viewer {

// Makes a new virtual screen at path in the start-up mode ("WxHxBITS"; the
// run-time's default when empty). False, with a reason, when it cannot.
bool create_screen(const std::string& path, const std::string& mode, std::string& error);

// Reads the visible page of the screen at path: the pan offset picks the
// page, 8-bit pixels go through the colour map of the moment.
std::unique_ptr<screen_source> open_screen(const std::string& path);

}  // namespace viewer
