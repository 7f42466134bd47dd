// The Multiprocessing Demo: nine sorts side by side, one process and one
// panel each, paced by a speed word that the parent process sets from keys.
// Written against the run-time's application interface only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime.h"

namespace demo {

// ---- Texts ------------------------------------------------------------------
// A high-bit-terminated text built at compile time from a literal: the last
// character carries bit 7 and belongs to the text.
template <size_t N>
struct hbtext {
  static_assert(N >= 2, "a text has at least one character");
  char chars[N - 1];
  consteval hbtext(const char (&s)[N]) : chars{} {
    for (size_t i = 0; i + 1 < N; ++i) chars[i] = s[i];
    chars[N - 2] = static_cast<char>(static_cast<unsigned char>(s[N - 2]) | 0x80);
  }
  const char* get() const { return chars; }
};

inline constexpr hbtext title{"Multiprocessing Demo"};
inline constexpr hbtext helpline{"0-9 adjust speed. Esc exits."};
inline constexpr hbtext forkerror{"Fork error"};
inline constexpr hbtext shmerror{"Shared memory error"};

// ---- Global variables: the level-0 frame --------------------------------------
// Word offsets in the level-0 frame. An address takes one word on the
// 32-bit target and two on 64-bit hosts.
namespace global {
inline constexpr int address_words = sizeof(void*) / 4;
inline constexpr int values = 0;  // the array slot
inline constexpr int speedcell = values + address_words;
inline constexpr int procno = speedcell + address_words;
inline constexpr int index = procno + 1;
inline constexpr int words = index + 1;
}  // namespace global

// Reads and writes an address kept in consecutive frame words.
inline void* load_address(const int32_t* words) {
  void* p;
  std::memcpy(&p, words, sizeof p);
  return p;
}
inline void store_address(int32_t* words, const void* p) { std::memcpy(words, &p, sizeof p); }

// Takes the level-0 frame (the frame heap is empty when the body starts) and
// builds `values`, 100 elements of 4 bytes.
void makeglobals();

inline int32_t* values() {
  return static_cast<int32_t*>(load_address(rt::level<0>() + global::values));
}
inline volatile int32_t* speedcell() {
  return static_cast<volatile int32_t*>(load_address(rt::level<0>() + global::speedcell));
}
inline void setspeedcell(void* cell) { store_address(rt::level<0>() + global::speedcell, cell); }
inline int32_t& procno() { return rt::level<0>()[global::procno]; }

// ---- Display ----------------------------------------------------------------------
// Everything a sort shows goes through this table, so that a test can
// record the displays of the shipped sorts instead of drawing them.
struct display {
  void (*panel)(int32_t x, int32_t y, const char* title);
  void (*element)(int32_t index, int32_t value, int32_t x, int32_t y);
  void (*wait)(int32_t microseconds);
};
extern display screen;  // drawpanel, showelement and intr94 by default

// Draws the frame, the title and the 100 bars of a panel at origin (x, y).
void drawpanel(int32_t x, int32_t y, const char* title);
// Redraws the bar of one position, then waits for the shared speed.
void showelement(int32_t index, int32_t value, int32_t x, int32_t y);

// ---- Sorts: one per child process, each with its panel origin ------------------------
void bubblesort(int32_t x, int32_t y);
void cocktailsort(int32_t x, int32_t y);
void gnomesort(int32_t x, int32_t y);
void insertionsort(int32_t x, int32_t y);
void selectionsort(int32_t x, int32_t y);
void mergesort(int32_t x, int32_t y);
void heapsort(int32_t x, int32_t y);
void shellsort(int32_t x, int32_t y);
void quicksort(int32_t x, int32_t y);

// The pause after a panel is drawn and before its sort starts.
inline constexpr int32_t startpause = 1000000;

// Exchanges two positions of `values` and shows the first, then the second.
// t is the calling procedure's frame word for the value in transit.
inline void exchange(int32_t& t, int32_t a, int32_t b, int32_t x, int32_t y) {
  int32_t* v = values();
  t = v[a];
  v[a] = v[b];
  v[b] = t;
  screen.element(a, v[a], x, y);
  screen.element(b, v[b], x, y);
}

// ---- Roles by process number ------------------------------------------------------------
struct role {
  void (*sort)(int32_t x, int32_t y);
  int32_t x, y;
};
// Index k - 1 holds the role of child k.
extern const role roles[9];

// ---- Speed controller (the parent) --------------------------------------------------------
inline constexpr int32_t esc = 27;
inline constexpr int32_t startspeed = 10000;
// Applies one key to the shared speed word; true for Esc, which stores 0.
bool speedkey(int32_t key);
// Reads keys until Esc, then waits for the sorts and ends the program.
[[noreturn]] void speedcontrol();

}  // namespace demo
