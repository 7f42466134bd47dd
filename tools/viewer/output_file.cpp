/*
 * Writes a file under a temporary name and puts it in place by rename. open creates the temporary,
 * keep flushes, closes and renames it, and discard closes and deletes what is left, also before a
 * second open. A non-empty temp_ marks a file still to be deleted.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/new_file.h"

namespace viewer {

bool output_file::open(const std::string& path) {
  discard();
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  // The temporary shares the target's folder because rename cannot cross file systems. "/a.gif"
  // gives an empty folder, and temp still begins with "/".
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::random_device random;
  // A name that is taken (by chance or by someone's link) is passed over.
  for (int tries = 0; tries < 16; ++tries) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
    const std::string temp = folder + "/." + name + suffix;
    const int fd = rt::create_new_file(temp.c_str(), O_WRONLY, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return false;
    file_ = fdopen(fd, "wb");
    if (!file_) {
      // close and unlink may overwrite errno, which the caller reads for the reason.
      const int error = errno;
      close(fd);
      unlink(temp.c_str());
      errno = error;
      return false;
    }
    path_ = path;
    temp_ = temp;
    return true;
  }
  return false;
}

bool output_file::keep() {
  if (!file_) return false;
  const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
  // Runs even after a failed flush, to release the stream, and can itself report a late write
  // error.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written || !closed || rename(temp_.c_str(), path_.c_str()) != 0) {
    const int error = errno;
    discard();
    errno = error;
    return false;
  }
  temp_.clear();
  return true;
}

void output_file::discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
}

output_file::~output_file() { discard(); }

// trial is never kept, so its destructor removes the temporary and a file already at path stays
// untouched.
bool can_write(const std::string& path, std::string& why) {
  output_file trial;
  if (trial.open(path)) return true;
  why = "cannot write " + path + ": " + std::strerror(errno);
  return false;
}

}  // namespace viewer
