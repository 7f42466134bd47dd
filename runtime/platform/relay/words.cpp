// The word compares of the relay in C++, for targets other than 32-bit ARM
// (which take words_arm.S): blocks of eight words are tested at once, then
// the word is found. A row that has not changed, the usual case, is one
// call of the C library's memcmp, which is faster there than any loop of
// ours.
#include "platform/relay/words.h"

#include <cstring>

namespace rt::relay {
namespace {

// The words are bytes of screens: read as bytes, not as uint32_t objects.
uint32_t word(const uint32_t* p) {
  uint32_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Leading words of a whose equality with b's is `equal`.
template <bool equal>
size_t leading(const uint32_t* a, const uint32_t* b, size_t n) {
  constexpr size_t block = 8;
  size_t i = 0;
  for (; i + block <= n; i += block) {
    bool whole = true;
    for (size_t k = 0; k < block; ++k) whole &= (word(a + i + k) == word(b + i + k)) == equal;
    if (!whole) break;
  }
  while (i < n && (word(a + i) == word(b + i)) == equal) ++i;
  return i;
}

}  // namespace
}  // namespace rt::relay

size_t rt_relay_same_words(const uint32_t* a, const uint32_t* b, size_t n) {
  if (std::memcmp(a, b, n * sizeof *a) == 0) return n;
  return rt::relay::leading<true>(a, b, n);
}
size_t rt_relay_other_words(const uint32_t* a, const uint32_t* b, size_t n) {
  return rt::relay::leading<false>(a, b, n);
}
