// Loaded with LD_PRELOAD, makes a program's mappings behave as on a kernel
// with 16 KiB pages (the Raspberry Pi 5's default 64-bit kernel) although
// this host's are smaller: mmap refuses a file offset or a fixed address
// that is not a multiple of 16 KiB, every mapping starts on such a
// multiple, and munmap refuses an address that is not one and gives back
// whole 16 KiB pages. Calls inside the C library itself are not seen.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdint.h>
#include <sys/mman.h>
#include <unistd.h>

enum { large_page = 16384 };

typedef void* (*mmap_call)(void*, size_t, int, int, int, off_t);
typedef int (*munmap_call)(void*, size_t);

static void* real_mmap(void* at, size_t length, int prot, int flags, int fd, off_t offset) {
  static mmap_call call;
  if (!call) call = (mmap_call)dlsym(RTLD_NEXT, "mmap");
  return call(at, length, prot, flags, fd, offset);
}

static int real_munmap(void* at, size_t length) {
  static munmap_call call;
  if (!call) call = (munmap_call)dlsym(RTLD_NEXT, "munmap");
  return call(at, length);
}

static int misaligned(uintptr_t value) { return value % large_page != 0; }

static size_t whole_pages(size_t length) {
  return (length + large_page - 1) / large_page * large_page;
}

void* mmap(void* at, size_t length, int prot, int flags, int fd, off_t offset) {
  if (misaligned((uintptr_t)offset) ||
      ((flags & (MAP_FIXED | MAP_FIXED_NOREPLACE)) && misaligned((uintptr_t)at))) {
    errno = EINVAL;
    return MAP_FAILED;
  }
  if (flags & (MAP_FIXED | MAP_FIXED_NOREPLACE))
    return real_mmap(at, length, prot, flags, fd, offset);
  // Room for a 16 KiB boundary, then the mapping on it; what is left of
  // the last 16 KiB page stays reserved, as that page's end would be.
  if (length == 0 || length > SIZE_MAX - 2 * large_page) {
    errno = EINVAL;
    return MAP_FAILED;
  }
  const size_t whole = whole_pages(length);
  uint8_t* room = real_mmap(NULL, whole + large_page, PROT_NONE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return MAP_FAILED;
  uint8_t* start = (uint8_t*)whole_pages((uintptr_t)room);
  void* mapped = real_mmap(start, length, prot, flags | MAP_FIXED, fd, offset);
  if (mapped == MAP_FAILED) {
    const int error = errno;
    real_munmap(room, whole + large_page);
    errno = error;
    return MAP_FAILED;
  }
  if (start > room) real_munmap(room, (size_t)(start - room));
  real_munmap(start + whole, (size_t)(room + large_page - start));
  return mapped;
}

void* mmap64(void* at, size_t length, int prot, int flags, int fd, off_t offset) {
  return mmap(at, length, prot, flags, fd, offset);
}

int munmap(void* at, size_t length) {
  if (misaligned((uintptr_t)at)) {
    errno = EINVAL;
    return -1;
  }
  return real_munmap(at, whole_pages(length));
}
