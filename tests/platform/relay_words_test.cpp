// The relay's word compares, at every length and every place of the word
// that stops them: across the blocks of 48 and the groups of 6 that the
// 32-bit ARM version takes at once, and the single words after them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/relay/words.h"

namespace {

TEST(RelayWords, StopAtTheFirstWordThatDiffersOrAgrees) {
  for (size_t n = 0; n <= 150; ++n) {
    std::vector<uint32_t> a(n + 1), same(n + 1), other(n + 1);
    for (size_t i = 0; i <= n; ++i) {
      a[i] = static_cast<uint32_t>(i * 2654435761u);
      same[i] = a[i];
      other[i] = a[i] ^ (1u << (i % 32));  // one bit, in every place in turn
    }
    // The word after the n compared stops neither.
    same[n] ^= 1;
    other[n] = a[n];
    EXPECT_EQ(rt::relay::same_words(a.data(), same.data(), n), n) << n;
    EXPECT_EQ(rt::relay::other_words(a.data(), other.data(), n), n) << n;
    for (size_t at = 0; at < n; ++at) {
      same[at] ^= 0x80000000u;
      other[at] = a[at];
      EXPECT_EQ(rt::relay::same_words(a.data(), same.data(), n), at) << n << " " << at;
      EXPECT_EQ(rt::relay::other_words(a.data(), other.data(), n), at) << n << " " << at;
      same[at] ^= 0x80000000u;
      other[at] = a[at] ^ 1;
    }
  }
}

}  // namespace
