// The pixels of an X window as the X server shows them (kept apart from
// the tests because Xlib's macros clash with GoogleTest's names).
#pragma once

#include <string>

#include "picture.h"

namespace tools_test {

// Empty when the display or window cannot be read.
viewer::picture x_screenshot(const std::string& display, unsigned long window, int width,
                             int height);

}  // namespace tools_test
