// A small tmpfs of its own, to run things on a full filesystem. It is
// mounted in a mount namespace private to the test process where the
// kernel allows one (so nothing is left mounted if the test dies), in the
// shared one otherwise; it needs root and a kernel that lets the process
// mount, and why_not() tells why not when it cannot be had.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace rt_test {

class small_tmpfs {
 public:
  explicit small_tmpfs(size_t bytes) {
    static const bool private_mounts =
        unshare(CLONE_NEWNS) == 0 &&
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    (void)private_mounts;
    char pattern[] = "/tmp/rt-tmpfs-XXXXXX";
    if (!mkdtemp(pattern)) {
      why_ = std::string("mkdtemp: ") + std::strerror(errno);
      return;
    }
    path_ = pattern;
    const std::string options = "size=" + std::to_string(bytes);
    if (mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      why_ = std::string("cannot mount a tmpfs (") + std::strerror(errno) +
             "): a full filesystem needs root and a kernel that lets this process mount";
      return;
    }
    mounted_ = true;
  }
  ~small_tmpfs() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) rmdir(path_.c_str());
  }
  small_tmpfs(const small_tmpfs&) = delete;
  small_tmpfs& operator=(const small_tmpfs&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_; }
  std::string path(const std::string& name) const { return path_ + "/" + name; }

  // Takes every block that is still free, but for about `leave` bytes.
  bool fill(size_t leave = 0) const {
    struct statvfs fs {};
    if (statvfs(path_.c_str(), &fs) != 0) return false;
    const uint64_t free_bytes = uint64_t{fs.f_bavail} * fs.f_frsize;
    if (free_bytes <= leave) return true;
    const int fd = open(path("filler").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct stat st {};
    const bool filled =
        fd >= 0 && fstat(fd, &st) == 0 &&
        posix_fallocate(fd, st.st_size, static_cast<off_t>(free_bytes - leave)) == 0;
    if (fd >= 0) close(fd);
    return filled;
  }

 private:
  std::string path_, why_;
  bool mounted_ = false;
};

}  // namespace rt_test
