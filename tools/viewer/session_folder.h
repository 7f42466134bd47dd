// The private folder of one session under /tmp. It is locked for as long
// as its viewer lives; the kernel drops the lock however the viewer ends
// (SIGKILL too), so a later viewer that finds it unlocked removes it.
#pragma once

#include <string>

namespace viewer {

// The names a session folder holds: the files the program gets, and the
// mark of a folder that its viewer locks.
inline constexpr const char* session_file_names[] = {"screen.vscreen", "mouse", "keyboard",
                                                     "viewer.lock"};

class session_folder {
 public:
  session_folder() = default;
  ~session_folder();
  session_folder(const session_folder&) = delete;
  session_folder& operator=(const session_folder&) = delete;

  // Removes the folders of viewers that died, then makes and locks a new
  // one under parent; false when it cannot.
  bool make(const std::string& parent = "/tmp");
  // Removes the session's files and the folder; the lock goes last.
  void remove();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int lock_fd_ = -1;
};

// Removes every vscreen-* folder under parent, of this user, whose viewer
// has died: marked, yet not locked.
void remove_stale_folders(const std::string& parent);

}  // namespace viewer
