// Opening a file by name for device 3.
#include <fcntl.h>

#include "core/core.h"
#include "runtime.h"

namespace {

constexpr int max_name = 255;

bool ends_name(uint8_t ch) { return ch < 33 || ch > 126 || ch == ','; }

// Copies the first word of a high-bit-terminated or zero-terminated string
// into name: leading blanks skipped, then up to a blank, comma, control
// character or the character with bit 7 set, which is still taken. False
// when the word is longer than max_name.
bool first_word(const char* s, char (&name)[max_name + 1]) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(s);
  while (*p == ' ') ++p;
  int length = 0;
  for (;; ++p) {
    const uint8_t ch = *p & 0x7F;
    if (ends_name(ch)) break;
    if (length == max_name) return false;
    name[length++] = static_cast<char>(ch);
    if (*p & 0x80) break;
  }
  name[length] = '\0';
  return true;
}

int open_mode(int32_t mode) {
  switch (mode) {
    case 0:
      return O_RDONLY;
    case 1:
      return O_WRONLY | O_CREAT | O_TRUNC;
    default:
      return -1;
  }
}

}  // namespace

extern "C" int32_t intr29(const char* s, int32_t mode) {
  char name[max_name + 1];
  const int flags = open_mode(mode);
  if (!first_word(s, name) || flags < 0) {
    rt::error(3);
    return -1;
  }
  // Closed at exec: a sound player gets none of the application's files.
  const int handle = open(name, flags | O_CLOEXEC, 0666);  // less the creation mask
  if (handle < 0) rt::error(3);
  return handle < 0 ? -1 : handle;
}
