#include "session_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace viewer {
namespace {

constexpr char prefix[] = "vscreen-";
constexpr const char* mark = session_file_names[3];

void remove_files(int folder_fd, const std::string& folder) {
  for (const char* name : session_file_names) unlinkat(folder_fd, name, 0);
  rmdir(folder.c_str());
}

// The folder's lock, taken without waiting; -1 while its viewer lives.
int lock_if_free(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_uid != getuid() || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

void remove_stale_folders(const std::string& parent) {
  DIR* dir = opendir(parent.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    if (std::string_view(entry->d_name).rfind(prefix, 0) != 0) continue;
    const std::string folder = parent + "/" + entry->d_name;
    const int fd = lock_if_free(folder);
    if (fd < 0) continue;
    // A viewer marks its folder only once it holds the lock: a folder
    // without the mark is being made, or belongs to a viewer that never
    // locks.
    if (faccessat(fd, mark, F_OK, AT_SYMLINK_NOFOLLOW) == 0) remove_files(fd, folder);
    close(fd);
  }
  closedir(dir);
}

bool session_folder::make(const std::string& parent) {
  remove_stale_folders(parent);
  std::string pattern = parent + "/" + prefix + "XXXXXX";
  if (!mkdtemp(pattern.data())) return false;
  path_ = pattern;
  lock_fd_ = open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock_fd_ < 0 || flock(lock_fd_, LOCK_EX) != 0) return false;
  const int marked = openat(lock_fd_, mark, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (marked < 0) return false;
  close(marked);
  return true;
}

void session_folder::remove() {
  if (lock_fd_ >= 0) {
    remove_files(lock_fd_, path_);
    close(lock_fd_);
  } else if (!path_.empty()) {
    rmdir(path_.c_str());
  }
  lock_fd_ = -1;
  path_.clear();
}

session_folder::~session_folder() { remove(); }

}  // namespace viewer
