// Shared blocks: anonymous shared mappings that every process forked after
// their creation sees at the same address.
#include <sys/mman.h>

#include <cstddef>

#include "core/core.h"
#include "runtime.h"

extern "C" void* intr107(int32_t size) {
  // A negative size widens to a length beyond the address space, which
  // the mapping refuses like a size of 0.
  void* block = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE,
                     MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) {
    rt::text("Failed to mmap shared memory.");
    return nullptr;
  }
  return block;
}
