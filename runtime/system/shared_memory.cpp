// Shared blocks: anonymous shared mappings that every process forked after
// their creation sees at the same address.
#include <sys/mman.h>

#include <cstddef>

#include "core/core.h"
#include "runtime.h"

extern "C" void* intr107(int32_t size) {
  // A negative size stands for 2 GiB or more on the 32-bit target and
  // widens past the address space on a 64-bit host.
  void* block = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE,
                     MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) {
    rt::text("Failed to mmap shared memory.");
    return nullptr;
  }
  return block;
}
