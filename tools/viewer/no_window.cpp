// A build without SDL2: there is no window to open.
#include "window.h"

namespace viewer {

const bool window_built = false;

std::unique_ptr<output> open_window(const std::string&, int) { return nullptr; }

}  // namespace viewer
