// The initial image of the run-time data area.
#include "core/dseg.h"

// Fields not named here start at zero.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace rt {

// The record below starts with pointers to mousebg, inbuf, outbuf and prbuf; a changed size must
// also change in the extern declarations of dseg.h.
uint8_t mousebg[1008];
uint32_t palette[256];
uint8_t inbuf[1024];
uint8_t outbuf[1024];
uint8_t prbuf[256];
uint8_t vinfo[160];
uint8_t vinfo2[160];
uint8_t finfo[68];

}  // namespace rt

extern "C" {

// Several values depend on each other and must change together: 1280 pixels of 2 bytes make
// bytesPerLine 2560, and with 8 by 16 cells the last column is 1280 / 8 - 1 = 159 and the last row
// 720 / 16 - 1 = 44. Initialisers must follow the field order of rt_dseg.
rt_dseg dseg = {
    .seed = 33049,
    .hexdigits = 8,
    .scrwidth = 1280,
    .scrheight = 720,
    .scrdepth = 16,
    .scrwidth0 = 1280,
    .scrheight0 = 720,
    .scrdepth0 = 16,
    .scrheight2 = 720,
    .bytesPerLine = 2560,
    .form1 = 5,
    .form2 = 5,
    .attrib = 7,
    .windx1 = 159,
    .windy1 = 44,
    .pmousebg = rt::mousebg,
    .micex = 640,
    .micey = 360,
    .micemem = &dseg.miceb0,
    .palfbfd = -1,
    .regstruc = {0, 1, &dseg.redval, &dseg.grnval, &dseg.bluval, nullptr},
    .xres = 1280,
    .yres = 720,
    .xvres = 1280,
    .yvres = 720,
    .pixbits = 16,
    .kbbufptr = dseg.kbbuf,
    .inbufptr = rt::inbuf,
    .outbufptr = rt::outbuf,
    .prbufptr = rt::prbuf,
    .pfont16 = rt::font16,
    .fontheight6 = 16,
    .fontheight = 16,
    .pfont8 = rt::font8,
    .pfont14 = rt::font14,
    .psbuf = dseg.pbuf,
};

}  // extern "C"
