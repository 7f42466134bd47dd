// The desktop window, in builds that have SDL2 (window_output.cpp). Builds
// without it link no_window.cpp, and the window is then never offered.
#pragma once

#include <memory>
#include <string>

#include "output.h"

namespace viewer {

extern const bool window_built;

// Null, with the reason in why, when no window can be opened (no display,
// SDL cannot reach it, or this build has no window). zoom 0 picks the
// largest factor up to 4 that keeps the window on the desktop.
std::unique_ptr<output> open_window(const std::string& title, int zoom, std::string& why);

}  // namespace viewer
