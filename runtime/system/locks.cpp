// Spin locks on a word of shared memory: 0 is free, -1 is held.
#include <atomic>

#include "runtime.h"

extern "C" {

void intr108(int32_t* lock) {
  std::atomic_ref<int32_t> word(*lock);
  // On ARM this is one exclusive load and store-conditional: a held lock,
  // or a reservation lost to another processor, goes round again.
  int32_t expected = 0;
  while (!word.compare_exchange_weak(expected, -1, std::memory_order_acquire,
                                     std::memory_order_relaxed)) {
    expected = 0;
  }
}

void intr109(int32_t* lock) { std::atomic_ref<int32_t>(*lock).store(0, std::memory_order_release); }

}  // extern "C"
