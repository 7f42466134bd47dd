/*
 * Copies the top-left width by height pixels of an X window into a picture, over a display
 * connection opened and closed within the call.
 */
#include "x_screenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tools_test {

viewer::picture x_screenshot(const std::string& display, unsigned long window, int width,
                             int height) {
  viewer::picture shot;
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return shot;
  if (XImage* image = XGetImage(d, window, 0, 0, width, height, AllPlanes, ZPixmap)) {
    shot = {width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    // XGetPixel returns an unsigned long; only its low 24 bits are kept as the colour.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        shot.rgb[static_cast<size_t>(y) * width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return shot;
}

}  // namespace tools_test
