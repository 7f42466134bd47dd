/*
 * Sets up what a session shares with its program: a mouse FIFO and a keyboard state file in the
 * session's folder, and the path of the screen, which is chosen here but created elsewhere. The
 * environment is meaningful only after make has succeeded, because make fills in the paths.
 */
#include "session_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/new_file.h"

namespace viewer {

bool session_files::make(const std::string& screen) {
  if (!folder_.make()) return false;
  const std::string& folder = folder_.path();
  screen_ = screen.empty() ? folder + "/screen.vscreen" : screen;
  mouse_ = folder + "/mouse";
  keyboard_ = folder + "/keyboard";
  if (mkfifo(mouse_.c_str(), 0600) != 0) return false;
  // Read and write, so that writes never fail for want of a reader.
  mouse_fd_ = open(mouse_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  keyboard_fd_ = rt::create_new_file(keyboard_.c_str(), O_RDWR, 0600);
  return mouse_fd_ >= 0 && keyboard_fd_ >= 0;
}

session_files::~session_files() {
  // The checks cover a make that stopped before both were open.
  if (mouse_fd_ >= 0) close(mouse_fd_);
  if (keyboard_fd_ >= 0) close(keyboard_fd_);
}

std::vector<std::string> session_files::environment() const {
  return {"FRAMEBUFFER=" + screen_, "RT_MOUSE=" + mouse_, "RT_KEYBOARD=" + keyboard_};
}

}  // namespace viewer
