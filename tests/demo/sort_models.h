// Reference models of the nine sorts, written plainly on a copy of the
// data: each returns the stores in the order the demo must show them.
#pragma once

#include <functional>
#include <vector>

#include "recording.h"

namespace demo_test {

// Applies a sorting procedure to a private copy of 100 values and logs every write as a position
// and value. The sort functions read through operator[] and write through put, directly or by way
// of swap, so array and log stay in step. Build a model from the input, pass it to one sort
// function, then read stores(). The log keeps its order, so reordering writes changes the result
// even when the final array stays the same.
class model {
 public:
  explicit model(data d) : a_(d) {}
  const data& result() const { return a_; }
  const std::vector<store>& stores() const { return stores_; }

  void put(int p, int32_t v) {
    a_[p] = v;
    stores_.emplace_back(p, v);
  }
  // Writes p first, so swap(p, q) and swap(q, p) give the same array but different logs. With p
  // equal to q it logs the same store twice.
  void swap(int p, int q) {
    int32_t old = a_[p];
    put(p, a_[q]);
    put(q, old);
  }
  int32_t operator[](int p) const { return a_[p]; }

 private:
  data a_;
  std::vector<store> stores_;
};

inline void bubble(model& m) {
  for (int n = 99; n > 0; --n)
    for (int i = 0; i < n; ++i)
      if (m[i] > m[i + 1]) m.swap(i, i + 1);
}

inline void cocktail(model& m) {
  bool swapped = true;
  bool forward = true;
  while (swapped) {
    swapped = false;
    // Both directions cover all 99 neighbour pairs; the range never shrinks, and one pass without
    // an exchange ends the sort.
    for (int step = 0; step < 99; ++step) {
      int i = forward ? step : 98 - step;
      if (m[i] > m[i + 1]) {
        m.swap(i, i + 1);
        swapped = true;
      }
    }
    forward = !forward;
  }
}

inline void gnome(model& m) {
  int pos = 1;
  while (pos < 100) {
    if (m[pos - 1] <= m[pos]) {
      ++pos;
    } else {
      m.swap(pos, pos - 1);
      pos = pos > 1 ? pos - 1 : 1;
    }
  }
}

inline void insertion(model& m) {
  for (int i = 1; i < 100; ++i) {
    int32_t v = m[i];
    int j = i;
    while (j > 0 && m[j - 1] > v) {
      m.put(j, m[j - 1]);
      --j;
    }
    // Stores even when v has not moved, so sorted input still logs 99 stores.
    m.put(j, v);
  }
}

inline void selection(model& m) {
  for (int i = 0; i < 99; ++i)
    for (int j = 99; j > i; --j)
      if (m[i] > m[j]) m.swap(i, j);
}

inline void merge_range(model& m, int l, int r) {
  if (l >= r) return;
  int mid = (l + r) / 2;
  merge_range(m, l, mid);
  merge_range(m, mid + 1, r);
  int i = l, end_left = mid, j = mid + 1;
  while (i <= end_left && j <= r) {
    // Strict comparison: an equal value from the right run is moved in front of the left one,
    // which costs stores.
    if (m[i] < m[j]) {
      ++i;
      continue;
    }
    int32_t v = m[j];
    // Runs downwards so each value is copied before its place is overwritten.
    for (int k = j; k > i; --k) m.put(k, m[k - 1]);
    m.put(i, v);
    ++i, ++end_left, ++j;
  }
}
inline void merge(model& m) { merge_range(m, 0, 99); }

inline void sift(model& m, int root, int count) {
  for (int child = 2 * root + 1; child < count; child = 2 * root + 1) {
    if (child + 1 < count && m[child] < m[child + 1]) ++child;
    if (m[root] >= m[child]) return;
    m.swap(root, child);
    root = child;
  }
}
inline void heap(model& m) {
  // 49 is the last position with a child, 2 * 49 + 1 = 99.
  for (int root = 49; root >= 0; --root) sift(m, root, 100);
  for (int last = 99; last > 0; --last) {
    m.swap(last, 0);
    sift(m, 0, last);
  }
}

inline void shell(model& m) {
  for (int gap : {50, 25, 12, 6, 3, 1})
    for (int i = gap; i < 100; ++i)
      for (int j = i - gap; j >= 0 && m[j] > m[j + gap]; j -= gap) m.swap(j, j + gap);
}

inline void quick_slice(model& m, int start, int n) {
  int i = 0, j = n - 1;
  const int32_t pivot = m[start + (n - 1) / 2];
  while (i <= j) {
    while (m[start + i] < pivot) ++i;
    while (m[start + j] > pivot) --j;
    if (i <= j) m.swap(start + i++, start + j--);
  }
  // The right part goes first; the log depends on it.
  if (i < n - 1) quick_slice(m, start + i, n - i);
  if (j > 0) quick_slice(m, start, j + 1);
}
inline void quick(model& m) { quick_slice(m, 0, 100); }

}  // namespace demo_test
