// The sorts that compare pair by pair and move values by exchanging or
// shifting. Each follows its steps exactly: the screen shows every store.
#include "demo.h"

namespace demo {
namespace {

constexpr hbtext bubbletitle{"Bubble Sort"};
constexpr hbtext cocktailtitle{"Cocktail Sort"};
constexpr hbtext gnometitle{"Gnome Sort"};
constexpr hbtext insertiontitle{"Insertion Sort"};
constexpr hbtext selectiontitle{"Selection Sort"};

// Frame words shared by the panel procedures: the origin comes first.
constexpr int X = 0, Y = 1;

// Local of insertionsort: shifts the greater values before pos one place
// up and stores v behind them; the origin is the enclosing call's.
void insertvalue(int32_t pos, int32_t v) {
  constexpr int POS = 0, V = 1, J = 2;
  rt::activation<2, 3> frame(pos, v);
  int32_t* origin = rt::level<1>();
  int32_t* a = values();
  for (frame[J] = frame[POS] - 1; frame[J] >= 0 && a[frame[J]] > frame[V]; --frame[J]) {
    a[frame[J] + 1] = a[frame[J]];
    screen.element(frame[J] + 1, a[frame[J] + 1], origin[X], origin[Y]);
  }
  // Written back even when nothing moved.
  a[frame[J] + 1] = frame[V];
  screen.element(frame[J] + 1, frame[V], origin[X], origin[Y]);
}

}  // namespace

void bubblesort(int32_t x, int32_t y) {
  constexpr int N = 2, I = 3, T = 4;
  rt::activation<1, 5> frame(x, y);
  screen.panel(frame[X], frame[Y], bubbletitle.get());
  screen.wait(startpause);
  int32_t* a = values();
  // No early stop: every pass is made, each one shorter than the last.
  for (frame[N] = 99; frame[N] >= 0; --frame[N])
    for (frame[I] = 0; frame[I] <= frame[N] - 1; ++frame[I])
      if (a[frame[I]] > a[frame[I] + 1])
        exchange(frame[T], frame[I], frame[I] + 1, frame[X], frame[Y]);
}

void cocktailsort(int32_t x, int32_t y) {
  constexpr int SWAPPED = 2, I = 3, T = 4;
  rt::activation<1, 5> frame(x, y);
  screen.panel(frame[X], frame[Y], cocktailtitle.get());
  screen.wait(startpause);
  int32_t* a = values();
  // Every pass covers the whole array; the bounds do not shrink.
  for (;;) {
    frame[SWAPPED] = 0;
    for (frame[I] = 0; frame[I] <= 98; ++frame[I])
      if (a[frame[I]] > a[frame[I] + 1]) {
        exchange(frame[T], frame[I], frame[I] + 1, frame[X], frame[Y]);
        frame[SWAPPED] = -1;
      }
    if (!frame[SWAPPED]) return;
    frame[SWAPPED] = 0;
    for (frame[I] = 98; frame[I] >= 0; --frame[I])
      if (a[frame[I]] > a[frame[I] + 1]) {
        exchange(frame[T], frame[I], frame[I] + 1, frame[X], frame[Y]);
        frame[SWAPPED] = -1;
      }
    if (!frame[SWAPPED]) return;
  }
}

void gnomesort(int32_t x, int32_t y) {
  constexpr int POS = 2, T = 3;
  rt::activation<1, 4> frame(x, y);
  screen.panel(frame[X], frame[Y], gnometitle.get());
  screen.wait(startpause);
  int32_t* a = values();
  frame[POS] = 1;
  while (frame[POS] <= 99) {
    if (a[frame[POS] - 1] <= a[frame[POS]]) {
      ++frame[POS];
    } else {
      exchange(frame[T], frame[POS], frame[POS] - 1, frame[X], frame[Y]);
      if (--frame[POS] == 0) frame[POS] = 1;
    }
  }
}

void insertionsort(int32_t x, int32_t y) {
  constexpr int I = 2;
  rt::activation<1, 3> frame(x, y);
  screen.panel(frame[X], frame[Y], insertiontitle.get());
  screen.wait(startpause);
  for (frame[I] = 1; frame[I] <= 99; ++frame[I]) insertvalue(frame[I], values()[frame[I]]);
}

void selectionsort(int32_t x, int32_t y) {
  constexpr int I = 2, J = 3, T = 4;
  rt::activation<1, 5> frame(x, y);
  screen.panel(frame[X], frame[Y], selectiontitle.get());
  screen.wait(startpause);
  int32_t* a = values();
  // Position i takes every smaller value met on the way down from the end;
  // there is no separate search for the minimum.
  for (frame[I] = 0; frame[I] <= 98; ++frame[I])
    for (frame[J] = 99; frame[J] >= frame[I] + 1; --frame[J])
      if (a[frame[I]] > a[frame[J]]) exchange(frame[T], frame[I], frame[J], frame[X], frame[Y]);
}

}  // namespace demo
