// The other side of a comparison: a program run on this host under the pty
// harness, on a virtual screen file made in a given start-up mode, so that
// what it draws can be laid beside what a real driver held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "harness/pty_app.h"

namespace kernels {

class native_screen {
 public:
  // mode as WIDTHxHEIGHTxBITS, the screen the program finds at start-up.
  native_screen(const std::string& program, const std::string& label, const std::string& mode);

  rt_test::pty_app& app() { return *app_; }
  // The first bytes of the drawing memory now, as /dev/fb0 would read.
  std::vector<uint8_t> live_pixels(size_t bytes) const;
  // The page that was shown before the last mode change (the last picture
  // before a program went back to its start-up mode).
  std::vector<uint8_t> kept_page() const;
  // The kept page in colours, 0xRRGGBB row after row, through the colour
  // map that went with it.
  struct colours {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
  };
  colours kept_colours() const;
  // The page shown now, in colours.
  colours visible_colours() const;

 private:
  std::string path_;
  std::unique_ptr<rt_test::pty_app> app_;
};

}  // namespace kernels
