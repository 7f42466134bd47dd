/*
 * Checks for and creates the file in one atomic open call.
 */
#include "platform/new_file.h"

#include <fcntl.h>

namespace rt {

int create_new_file(const char* path, int flags, mode_t mode) {
  return open(path, flags | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

}  // namespace rt
