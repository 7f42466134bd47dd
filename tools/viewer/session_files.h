// The files the program gets in place of its devices: the virtual screen,
// the mouse FIFO and the keyboard state file, in a folder of their own
// that goes away with the session.
#pragma once

#include <string>
#include <vector>

#include "session_folder.h"

namespace viewer {

class session_files {
 public:
  session_files() = default;
  ~session_files();
  session_files(const session_files&) = delete;
  session_files& operator=(const session_files&) = delete;

  // Makes the folder, the FIFO and the state file; the screen is the one
  // named, or the folder's own. False when any of them cannot be made.
  bool make(const std::string& screen);
  const std::string& screen() const { return screen_; }
  // The environment entries that point the program's run-time at them.
  std::vector<std::string> environment() const;
  int mouse_fd() const { return mouse_fd_; }
  int keyboard_fd() const { return keyboard_fd_; }

 private:
  session_folder folder_;  // removed with everything in it, after the descriptors
  std::string screen_, mouse_, keyboard_;
  int mouse_fd_ = -1, keyboard_fd_ = -1;
};

}  // namespace viewer
