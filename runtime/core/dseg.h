// The run-time data area: one statically allocated record that holds all
// run-time state, one copy per process. Fields keep their order; integers
// and flags are 32-bit words, addresses are pointers (4 bytes on the 32-bit
// target, pointer-sized on 64-bit hosts).
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// A Linux fb_cmap record as the colour-map request expects it.
struct rt_cmap {
  uint32_t start;
  uint32_t len;
  uint16_t* red;
  uint16_t* green;
  uint16_t* blue;
  uint16_t* transp;
};

struct rt_dseg {
  int32_t argc;
  char** argv;
  void* stkptr;  // marks that the exit point is armed
  int32_t nowdev;
  int32_t traps;
  int32_t errnum;
  uint8_t* heaphi;
  int32_t remain;
  int32_t rerunf;
  int32_t* base0;
  int32_t* base1;
  int32_t* base2;
  int32_t* base3;
  int32_t* base4;
  int32_t* base5;
  int32_t* base6;
  int32_t* base7;
  uintptr_t r4save, r5save, r6save, r7save, retadr;
  uint8_t* baseadr;
  int32_t levmax;
  int32_t seed;
  int32_t hexdigits;
  int32_t fbfd;
  // The screen block handed out by intr97, read by position.
  int32_t scrwidth, scrheight, scrdepth;
  uint8_t* framebuf;
  int32_t penx, peny;
  int32_t scrwidth0, scrheight0, scrdepth0;
  int32_t scrheight2;
  int32_t bytesPerLine;
  int32_t form1, form2;
  uint32_t attrib;
  int32_t windx0, windy0, windx1, windy1;
  int32_t windmode;
  int32_t cinflag;
  int32_t ctcflag;
  int32_t mousex, mousey;
  uint8_t* pmousebg;
  int32_t mouseptron;
  const uint8_t* image;
  int32_t imagehi;
  // The mouse records handed out by intr86 and intr87, read by position.
  int32_t micex, micey, micebut;
  int32_t mickdx, mickdy;
  int32_t micefd;
  int32_t micedx, micedy;
  int32_t mickx, micky;
  int32_t mickx0, micky0;
  uint8_t* micemem;
  uint8_t miceb0, micedx0, micedy0;
  int32_t palfbfd;
  rt_cmap regstruc;
  uint16_t redval, grnval, bluval;
  int32_t kdfd;
  uint8_t keys[16];
  int32_t time_t[2];  // seconds, microseconds
  uint8_t dtime[8];   // the date record handed out by intr95
  int32_t xres, yres, xvres, yvres, xoff, yoff, pixbits, grays;
  int32_t lastch;
  int32_t backfl;
  int32_t scancode;
  int32_t kbinx, kbbufsiz;
  uint8_t* kbbufptr;
  uint8_t kbbuf[128];
  int32_t printfd;
  int32_t infd, outfd;
  int32_t inbufflg, outbufflg;
  int32_t inbufsiz, outbufsiz, ininx, outinx;
  int32_t eofflag;
  uint8_t* inbufptr;
  uint8_t* outbufptr;
  int32_t prinx;
  uint8_t* prbufptr;
  const uint8_t* pfont16;
  int32_t fontheight6;
  int32_t fontheight;
  const uint8_t* pfont8;
  const uint8_t* pfont14;
  int32_t penx0, peny0;
  int32_t pswrite, psstart, psread;
  uint8_t* psbuf;
  uint8_t pbuf[256];
};

extern rt_dseg dseg;

}  // extern "C"

// The buffers and fonts are internal: their names stay inside rt.
namespace rt {

// Buffers beside the record, zero at load.
extern uint8_t mousebg[1008];
extern uint32_t palette[256];
extern uint8_t inbuf[1024];
extern uint8_t outbuf[1024];
extern uint8_t prbuf[256];
extern uint8_t vinfo[160];
extern uint8_t vinfo2[160];
extern uint8_t finfo[68];

// The built-in fonts, 256 glyphs each (defined with the text device).
extern const uint8_t font16[256 * 16];
extern const uint8_t font14[256 * 14];
extern const uint8_t font8[256 * 8];

}  // namespace rt

#if UINTPTR_MAX == 0xFFFFFFFFu
// On the 32-bit target the records that the application reads by position
// have exactly these layouts.
static_assert(sizeof(void*) == 4);
static_assert(offsetof(rt_dseg, scrheight) - offsetof(rt_dseg, scrwidth) == 4);
static_assert(offsetof(rt_dseg, scrdepth) - offsetof(rt_dseg, scrwidth) == 8);
static_assert(offsetof(rt_dseg, framebuf) - offsetof(rt_dseg, scrwidth) == 12);
static_assert(offsetof(rt_dseg, penx) - offsetof(rt_dseg, scrwidth) == 16);
static_assert(offsetof(rt_dseg, peny) - offsetof(rt_dseg, scrwidth) == 20);
static_assert(offsetof(rt_dseg, scrwidth0) - offsetof(rt_dseg, scrwidth) == 24);
static_assert(offsetof(rt_dseg, scrheight0) - offsetof(rt_dseg, scrwidth) == 28);
static_assert(offsetof(rt_dseg, scrdepth0) - offsetof(rt_dseg, scrwidth) == 32);
static_assert(offsetof(rt_dseg, scrheight2) - offsetof(rt_dseg, scrwidth) == 36);
static_assert(offsetof(rt_dseg, bytesPerLine) - offsetof(rt_dseg, scrwidth) == 40);
static_assert(offsetof(rt_dseg, micey) - offsetof(rt_dseg, micex) == 4);
static_assert(offsetof(rt_dseg, micebut) - offsetof(rt_dseg, micex) == 8);
static_assert(offsetof(rt_dseg, mickdx) - offsetof(rt_dseg, micex) == 12);
static_assert(offsetof(rt_dseg, mickdy) - offsetof(rt_dseg, mickdx) == 4);
static_assert(sizeof(rt_dseg::dtime) == 8);
static_assert(offsetof(rt_dseg, dtime) - offsetof(rt_dseg, time_t) == 8);
static_assert(sizeof(rt_cmap) == 24);
#endif
