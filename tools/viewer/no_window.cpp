// A build without SDL2: there is no window to open.
#include "window.h"

namespace viewer {

const bool window_built = false;

std::unique_ptr<output> open_window(const std::string&, int, std::string& why) {
  why = "this vscreen is built without SDL2";
  return nullptr;
}

}  // namespace viewer
