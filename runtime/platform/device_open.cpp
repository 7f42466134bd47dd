/*
 * Opens the path first and judges the file type on the descriptor, so the file checked is the one
 * handed back.
 */
#include "platform/device_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace rt {

int open_device(const char* path, int flags, stand_in taken) {
  const int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  const bool known = fstat(fd, &st) == 0;
  const bool fifo = taken == stand_in::file_or_fifo && S_ISFIFO(st.st_mode);
  if (!known || !(S_ISCHR(st.st_mode) || S_ISREG(st.st_mode) || fifo) ||
      ((flags & O_NONBLOCK) == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)) {
    close(fd);
    // Set after close, which can change errno itself; a failed open returned earlier with its own
    // errno.
    errno = ENODEV;
    return -1;
  }
  return fd;
}

}  // namespace rt
