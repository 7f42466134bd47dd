// The screen on a framebuffer device in the device's own mode: for kernels
// that refuse the program's mode (8-bit colour, mode changes), the viewer
// shows the program's virtual screen converted, centred on the device. The
// device may itself be a virtual screen, which is how the tests see it.
#pragma once

#include <memory>
#include <string>

#include "framebuffer_painter.h"
#include "output.h"

namespace viewer {

class framebuffer_output : public output {
 public:
  // Null when the device cannot be opened, described or mapped, or has a
  // pixel format that the painter does not write.
  static std::unique_ptr<framebuffer_output> open(const std::string& device);
  ~framebuffer_output() override;

  void show(const picture& screen, const changed_rows& changed) override;
  void console(std::string_view bytes) override;
  bool pump(program_input&) override { return true; }

 private:
  framebuffer_output(int fd, void* map, size_t length, rt::relay::device_page page)
      : fd_(fd), map_(map), length_(length), page_(page) {}
  int fd_;
  void* map_;  // the whole mapping, which may start before the drawing memory
  size_t length_;
  rt::relay::device_page page_;  // the page the device shows
  framebuffer_painter painter_;
};

}  // namespace viewer
