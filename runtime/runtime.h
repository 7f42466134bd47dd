// The application interface of the run-time library: programs include
// <pirt/runtime.h>.
//
// An application defines `extern "C" int32_t progrm()`; the library provides
// `main`, which prepares the terminal, the screen and the devices, runs the
// body and shuts everything down again. A program with a `main` of its own
// gets none of that unless its main calls rt_main. Every intrinsic keeps its number as
// its name: integers are int32_t, reals double, addresses pointers.
#pragma once

#include <pirt/version.h>

#include <cstdint>

#include "core/dseg.h"

extern "C" {

// The application body.
int32_t progrm();

// What the library's main does, for a program that has a main of its own:
// the start-up, body (run again at each restart) and the shutdown (the key
// wait after a changed mode, the text screen and the terminal back). Gives
// the exit status, for main to return. Call it once per process.
int rt_main(int argc, char** argv, int32_t (*body)());

// ---- Run-time errors -------------------------------------------------------
[[noreturn]] void intr16(int32_t status);  // end the program with status
void intr17(int32_t mask);                 // traps := mask
int32_t intr22();                          // pending error number, cleared

// ---- Frame heap, arrays and run control -----------------------------------
extern uint8_t* heaplo;      // the 64 MiB frame heap
extern uint8_t* heapptr;     // the frame-heap pointer: first free byte
void* intr3(int32_t count);  // reserve count bytes (rounded up to 4)
[[noreturn]] void intr6();   // restart the application body
int32_t intr18();            // free bytes left in the frame heap
int32_t intr19();            // rerunf
void* intr20();              // the frame-heap pointer, as a mark
void intr21(void* mark);     // set the frame-heap pointer back to a mark
void intr25(int32_t flag);   // rerunf := flag
// Array builder with the dimension counts in an array, outermost first.
// The variadic form mkarray(d1, ..., dn, n, size, slot) is below.
void* mkarrayv(const int32_t* dims, int32_t n, int32_t size, void* slot);

// ---- Integer division and small integers -----------------------------------
int32_t sdivx(int32_t dividend, int32_t divisor);  // quotient; remain := rest
int32_t intr0(int32_t x);                          // absolute value
int32_t intr2();                                   // remain
int32_t intr4(int32_t x);                          // swap bytes in halves
int32_t intr5(int32_t x);                          // sign-extend low byte

// ---- Random numbers --------------------------------------------------------
int32_t intr1(int32_t n);   // 0 .. |n|-1; 0 resets the generator
int32_t intr79(int32_t v);  // seed := v (0 stored as 0x40000000)

// ---- Reals -----------------------------------------------------------------
// A reference to reals: the block's address, then the word 0x3FF00000.
struct rt_realref {
  double* block;
  intptr_t tag;
};
rt_realref intr46(int32_t n);           // reserve n reals on the frame heap
double intr47(int32_t device);          // read a real as text
void intr48(int32_t device, double x);  // write a real as text
double intr49(int32_t i);
int32_t intr50(double x);  // round to nearest, ties to even
double intr51(double x);
void intr52(int32_t form1, int32_t form2);
double intr53(double x);            // square root
double intr54(double x);            // log
double intr55(double x);            // exp
double intr56(double x);            // sin
double intr57(double y, double x);  // atan2
double intr58(double a, double b);  // fmod
double intr59(double x);            // log10
double intr60(double x);            // cos
double intr61(double x);            // tan
double intr62(double x);            // asin
double intr63(double x);            // acos
double intr64(double x);            // floor
double intr65(double x);            // ceil
double intr66(double a, double b);  // pow

// ---- Devices: characters, strings, numbers ---------------------------------
int32_t intr7(int32_t device);                // read a character
void intr8(int32_t device, int32_t ch);       // write a character
void intr9(int32_t device);                   // write 13, 10
int32_t intr10(int32_t device);               // read a decimal integer
void intr11(int32_t device, int32_t n);       // write a decimal integer
void intr12(int32_t device, const char* s);   // high-bit-terminated
void intr12a(int32_t device, const char* s);  // zero-terminated
void intr255(int32_t device, const char* s);  // same as intr12a
void intr12b(const char* s);                  // zero-terminated, nowdev
void intr13(int32_t device);                  // open for input
void intr14(int32_t device);                  // open for output
void intr15(int32_t device);                  // close
int32_t intr26(int32_t device);               // read hexadecimal
void intr27(int32_t device, int32_t n);       // write hexadecimal
void intr71(int32_t device, const char* s);   // zero-or-160-terminated
void intr83();                                // push back lastch
void intr104(int32_t count);                  // hexdigits

// ---- Console and keyboard ---------------------------------------------------
void intr23(int32_t column, int32_t row);  // place the terminal cursor
int32_t intr33();                          // key hit: -1 or 0
void intr75(int32_t flag);                 // Ctrl-C mode
int32_t intr76();                          // ctcflag, cleared
void intr88(int32_t flag);                 // cursor shown / hidden
int32_t intr89();                          // direct key read
int32_t intr93();                          // keyboard state word
int32_t intr96(int32_t ch);                // stuff a character into input

// ---- Printer, files, command line ------------------------------------------
void intr24(int32_t handle, int32_t letter);     // attach a handle to device 3
int32_t intr29(const char* name, int32_t mode);  // open a file; -1 on failure
void intr32(int32_t handle);                     // close the current device

// ---- Video modes, framebuffer, palette -------------------------------------
// (docs/graphics.md has the modes, colour values, text colours and palette)
void intr45(int32_t mode);                                  // set a numbered mode (3: start-up)
void intr84(int32_t width, int32_t height, int32_t depth);  // set a mode by geometry
void intr69(int32_t attribute);                             // colour attribute of text
int32_t intr80(int32_t index);                              // palette entry as 0xRRGGBB
void intr90(int32_t index, int32_t red, int32_t green, int32_t blue);  // set a palette entry
int32_t* intr97();             // the screen block, from scrwidth on
int32_t intr98();              // wait for vertical blanking
int32_t intr99(int32_t page);  // show page 0 or 1

// ---- Pixels, lines, fills, memory blocks -----------------------------------
void intr40();                                      // clear page 0, pen to (0, 0)
void intr41(int32_t x, int32_t y, int32_t colour);  // a point; the pen moves there
void intr42(int32_t x, int32_t y, int32_t colour);  // a line from the pen; the pen moves
void intr43(int32_t x, int32_t y);                  // move the pen
int32_t intr44(int32_t x, int32_t y);               // read a pixel
void intr81(int32_t x, int32_t y, int32_t width, int32_t height, const void* source,
            int32_t ignored);                                        // copy an image to the screen
void intr100(void* destination, const void* source, int32_t count);  // copy bytes (may overlap)
void intr101(void* address, int32_t value, int32_t count);           // set bytes to value

// ---- Text on the graphic screen --------------------------------------------
// (write text at the pen with intr8 / intr12a on device 6, in intr69's colours)
void intr70(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t mode,
            int32_t clear);  // text window in cells; mode 0 scroll, 1 wrap, 2 clip
void intr72(int32_t column0, int32_t line0, int32_t column1, int32_t line1,
            int32_t attribute);                    // recolour a rectangle of cells
const uint8_t* intr91(int32_t font);               // built-in font: 0 8x16, 1 8x8, 2 8x14
void intr92(int32_t height, const uint8_t* font);  // install a font of 256 glyphs

// ---- Mouse pointer and mouse input ------------------------------------------
void intr77(int32_t show);  // show (not 0) or hide (0) the mouse pointer
void intr78();              // let the pointer follow the mouse
int32_t intr85();           // open the mouse; -1 on success, 0 on failure
int32_t* intr86();          // &micex: micex, micey, micebut
int32_t* intr87();          // &mickdx: mickdx, mickdy

// ---- Processes, shared memory, locks ----------------------------------------
int32_t intr105(int32_t n);   // fork n numbered children
void intr106(int32_t k);      // end with status k, or wait for all children
void* intr107(int32_t size);  // shared block, 0 on failure
void intr108(int32_t* lock);  // take a spin lock
void intr109(int32_t* lock);  // release it

// ---- Time and delays ---------------------------------------------------------
void intr39(int32_t unused1, int32_t duration, int32_t unused2);
int32_t intr82();  // microsecond clock, wraps
void intr94(int32_t microseconds);
uint8_t* intr95();  // the date record dtime

// ---- Sound and memory ---------------------------------------------------------
void intr103(const char* name);
void* intr73(int32_t size);
void intr74(void* block);
void* intr102(void* block, int32_t size);

}  // extern "C"

// ---- C++ helpers for applications ---------------------------------------------
namespace rt {

// The frame of the active procedure at static nesting level L.
template <int L>
int32_t*& level() {
  static_assert(L >= 0 && L <= 7, "procedure levels are 0 to 7");
  if constexpr (L == 0) return dseg.base0;
  if constexpr (L == 1) return dseg.base1;
  if constexpr (L == 2) return dseg.base2;
  if constexpr (L == 3) return dseg.base3;
  if constexpr (L == 4) return dseg.base4;
  if constexpr (L == 5) return dseg.base5;
  if constexpr (L == 6) return dseg.base6;
  if constexpr (L == 7) return dseg.base7;
}

// The inaccessible guard that follows heaphi, and the stop for a frame that
// cannot fit below heaphi.
inline constexpr int64_t frame_guard_bytes = 64 * 1024;
[[noreturn]] void frame_overrun();

// One activation of an application procedure of level L whose frame holds
// Words 32-bit words: its arguments in order, then its locals. Entering
// stores the arguments at the frame-heap pointer, makes that the frame of
// level L and moves the pointer past the frame; leaving gives the frame and
// everything reserved after it back and restores the enclosing base.
// Frames no wider than the guard are not tested against heaphi: one that
// crosses it ends inside the guard, and the next one starting in the guard
// faults at its first word. A wider frame could reach past the guard, so
// its entry compares its end with heaphi.
template <int L, int Words>
class activation {
 public:
  template <typename... Args>
  explicit activation(Args... args) : saved_(level<L>()) {
    static_assert(Words >= 0, "a frame has no negative size");
    static_assert(sizeof...(Args) <= Words, "more arguments than frame words");
    constexpr int64_t bytes = int64_t{Words} * 4;
    if constexpr (bytes > frame_guard_bytes) {
      if (dseg.heaphi - heapptr < bytes) frame_overrun();
    } else if constexpr (sizeof...(Args) == 0 && Words > 0) {
      // The first argument's store touches the first word; without one, a
      // read does.
      (void)*reinterpret_cast<volatile int32_t*>(heapptr);
    }
    int32_t* frame = reinterpret_cast<int32_t*>(heapptr);
    int i = 0;
    ((frame[i++] = static_cast<int32_t>(args)), ...);
    level<L>() = frame;
    heapptr += bytes;
  }
  activation(const activation&) = delete;
  activation& operator=(const activation&) = delete;
  ~activation() {
    heapptr = reinterpret_cast<uint8_t*>(level<L>());
    level<L>() = saved_;
  }
  int32_t& operator[](int word) { return level<L>()[word]; }

 private:
  int32_t* saved_;
};

// mkarray(d1, ..., dn, n, size, slot): builds an array of n dimensions with
// the element counts d1 (outermost) to dn and fills the slot.
template <typename... Args>
void* mkarray(Args... args) {
  constexpr int count = sizeof...(Args);
  static_assert(count >= 4, "mkarray needs at least one dimension");
  const uintptr_t words[] = {(uintptr_t)(args)...};
  int32_t dims[count - 3];
  for (int i = 0; i < count - 3; ++i) dims[i] = static_cast<int32_t>(words[i]);
  return mkarrayv(dims, static_cast<int32_t>(words[count - 3]),
                  static_cast<int32_t>(words[count - 2]),
                  reinterpret_cast<void*>(words[count - 1]));
}

}  // namespace rt
