/* Offsets that the 32-bit ARM division assembly uses, in a header that
   both the assembler and C++ read; division.cpp checks them against the
   records. */
#pragma once

/* rt_division_entries (division_path.h): udivmod, then sdivx. */
#define RT_DIVISION_UDIVMOD 0
#define RT_DIVISION_SDIVX 4
/* remain in the run-time data area dseg. */
#define RT_DSEG_REMAIN 28
