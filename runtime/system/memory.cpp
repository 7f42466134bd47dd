// Memory blocks from the platform's allocator, outside the frame heap.
#include <cstddef>
#include <cstdlib>

#include "core/core.h"
#include "runtime.h"

namespace {

// A negative size stands for half the address space or more, which the
// allocator refuses on every target. A size of 0 still asks for a block of
// its own, so that a result of no block always means out of memory.
size_t request(int32_t size) { return size == 0 ? 1 : static_cast<size_t>(size); }

}  // namespace

extern "C" {

void* intr73(int32_t size) {
  void* block = std::malloc(request(size));
  if (!block) {
    rt::error(2);
    return nullptr;
  }
  return block;
}

void intr74(void* block) { std::free(block); }

// Resizing to 0 bytes keeps a block (the smallest one) for the application
// to release, instead of realloc's freeing and giving no block back.
void* intr102(void* block, int32_t size) {
  void* resized = std::realloc(block, request(size));
  if (!resized) {
    rt::error(2);
    return block;  // the old block is unchanged and still the application's
  }
  return resized;
}

}  // extern "C"
