// The sorts that split the work: merge, heap, shell and quick sort, in
// place on `values`. Each follows its steps exactly: the screen shows
// every store.
#include "demo.h"

namespace demo {
namespace {

constexpr hbtext mergetitle{"Merge Sort"};
constexpr hbtext heaptitle{"Heap Sort"};
constexpr hbtext shelltitle{"Shell Sort"};
constexpr hbtext quicktitle{"Quick Sort"};

// Frame words shared by the panel procedures: the origin comes first.
constexpr int X = 0, Y = 1;

// Local of mergesort: sorts positions first to last, merging the two
// sorted halves by shifting instead of through a second array.
void mergerange(int32_t first, int32_t last) {
  constexpr int L = 0, R = 1, MID = 2, I = 3, M = 4, J = 5, V = 6, K = 7;
  rt::activation<2, 8> frame(first, last);
  if (frame[L] >= frame[R]) return;
  frame[MID] = sdivx(frame[L] + frame[R], 2);
  mergerange(frame[L], frame[MID]);
  mergerange(frame[MID] + 1, frame[R]);
  int32_t* origin = rt::level<1>();
  int32_t* a = values();
  frame[I] = frame[L];
  frame[M] = frame[MID];
  frame[J] = frame[MID] + 1;
  while (frame[I] <= frame[M] && frame[J] <= frame[R]) {
    // Strict: a right-run value equal to the left one moves in front of it.
    if (a[frame[I]] < a[frame[J]]) {
      ++frame[I];
      continue;
    }
    frame[V] = a[frame[J]];
    for (frame[K] = frame[J] - 1; frame[K] >= frame[I]; --frame[K]) {
      a[frame[K] + 1] = a[frame[K]];
      screen.element(frame[K] + 1, a[frame[K] + 1], origin[X], origin[Y]);
    }
    a[frame[I]] = frame[V];
    screen.element(frame[I], frame[V], origin[X], origin[Y]);
    ++frame[I];
    ++frame[M];
    ++frame[J];
  }
}

// Local of heapsort: restores the max-heap order below root within
// positions 0 to count - 1.
void siftdown(int32_t root, int32_t count) {
  constexpr int ROOT = 0, COUNT = 1, CHILD = 2, T = 3;
  rt::activation<2, 4> frame(root, count);
  int32_t* origin = rt::level<1>();
  int32_t* a = values();
  for (;;) {
    frame[CHILD] = 2 * frame[ROOT] + 1;
    if (frame[CHILD] >= frame[COUNT]) return;
    if (frame[CHILD] < frame[COUNT] - 1 && a[frame[CHILD]] < a[frame[CHILD] + 1]) ++frame[CHILD];
    if (!(a[frame[ROOT]] < a[frame[CHILD]])) return;
    exchange(frame[T], frame[ROOT], frame[CHILD], origin[X], origin[Y]);
    frame[ROOT] = frame[CHILD];
  }
}

// Local of quicksort: a Hoare partition of the n positions (at least 2)
// that start at slice, around the value in the middle. The slice's start
// is an address; what is shown is its position in `values`.
void quickslice(int32_t* slice, int32_t n) {
  constexpr int SLICE = 0, N = global::address_words, I = N + 1, J = N + 2, PIVOT = N + 3,
                T = N + 4;
  rt::activation<2, T + 1> frame;
  store_address(&frame[SLICE], slice);
  frame[N] = n;
  int32_t* origin = rt::level<1>();
  int32_t* s = static_cast<int32_t*>(load_address(&frame[SLICE]));
  const int32_t start = static_cast<int32_t>(s - values());
  frame[I] = 0;
  frame[J] = frame[N] - 1;
  frame[PIVOT] = s[sdivx(frame[N] - 1, 2)];
  while (frame[I] <= frame[J]) {
    while (s[frame[I]] < frame[PIVOT]) ++frame[I];
    while (s[frame[J]] > frame[PIVOT]) --frame[J];
    if (frame[I] <= frame[J]) {
      // i equal to j exchanges an element with itself and shows it twice.
      exchange(frame[T], start + frame[I], start + frame[J], origin[X], origin[Y]);
      ++frame[I];
      --frame[J];
    }
  }
  // The right part before the left part.
  if (frame[I] < frame[N] - 1) quickslice(s + frame[I], frame[N] - frame[I]);
  if (frame[J] > 0) quickslice(s, frame[J] + 1);
}

}  // namespace

void mergesort(int32_t x, int32_t y) {
  rt::activation<1, 2> frame(x, y);
  screen.panel(frame[X], frame[Y], mergetitle.get());
  screen.wait(startpause);
  mergerange(0, 99);
}

void heapsort(int32_t x, int32_t y) {
  constexpr int ROOT = 2, LAST = 3, T = 4;
  rt::activation<1, 5> frame(x, y);
  screen.panel(frame[X], frame[Y], heaptitle.get());
  screen.wait(startpause);
  for (frame[ROOT] = 49; frame[ROOT] >= 0; --frame[ROOT]) siftdown(frame[ROOT], 100);
  for (frame[LAST] = 99; frame[LAST] >= 1; --frame[LAST]) {
    exchange(frame[T], frame[LAST], 0, frame[X], frame[Y]);
    siftdown(0, frame[LAST]);
  }
}

void shellsort(int32_t x, int32_t y) {
  constexpr int GAP = 2, I = 3, J = 4, K = 5, T = 6;
  rt::activation<1, 7> frame(x, y);
  screen.panel(frame[X], frame[Y], shelltitle.get());
  screen.wait(startpause);
  int32_t* a = values();
  // Gaps 50, 25, 12, 6, 3 and 1.
  for (frame[GAP] = sdivx(100, 2); frame[GAP] > 0; frame[GAP] = sdivx(frame[GAP], 2)) {
    for (frame[I] = frame[GAP]; frame[I] <= 99; ++frame[I]) {
      frame[J] = frame[I] - frame[GAP];
      for (;;) {
        frame[K] = frame[J] + frame[GAP];
        if (a[frame[J]] <= a[frame[K]]) break;
        exchange(frame[T], frame[J], frame[K], frame[X], frame[Y]);
        frame[J] -= frame[GAP];
        if (frame[J] < 0) break;
      }
    }
  }
}

void quicksort(int32_t x, int32_t y) {
  rt::activation<1, 2> frame(x, y);
  screen.panel(frame[X], frame[Y], quicktitle.get());
  screen.wait(startpause);
  quickslice(values(), 100);
}

}  // namespace demo
