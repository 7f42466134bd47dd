/*
 * Repeats write() after short writes and EINTR until all bytes are out; any other result drops the
 * rest.
 */
#include "write_fully.h"

#include <unistd.h>

#include <cerrno>

namespace viewer {

void write_fully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0)
      bytes.remove_prefix(static_cast<size_t>(n));
    else if (!(n < 0 && errno == EINTR))
      return;
  }
}

}  // namespace viewer
