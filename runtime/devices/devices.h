// Internal entries of the device subsystem: the dispatch on the current
// device, the number writers and the handlers that other subsystems call.
#pragma once

#include <cstdint>

namespace rt {

// Dispatch on nowdev through the device table.
void openi();
void openo();
int32_t chin();
void chout(int32_t ch);
void close();

// Runs of characters for the real text forms. chout_run has the effect of
// one chout per character; the ring of device 8 takes the run at once.
void chout_run(const uint8_t* s, int32_t n);
// True when chin would read the ring: the current device is 8 and no
// character is pushed back. Then ring_reader (ring_reader.h) may read.
bool reads_ring();

// Number writers on the current device.
void intout(int32_t n);
void numout(uint32_t n);

// Standard input and output, one byte at a time.
void putcharnow(int32_t ch);
int32_t readstd();
int32_t bytes_waiting();

// Devices 0 and 1: console and keyboard.
void openi0();
void openi1();
int32_t chin0();
int32_t chin1();
void conout(int32_t ch);
// Scan codes of special keys: row r stands for scan code r + 16 and holds
// the bytes the key sends after Esc, first byte highest; 0 for no key.
inline constexpr int32_t first_scancode = 16;
extern const int32_t scntbl[76];
// The scan code of the bytes waiting after an Esc (all of them are read);
// 0 when no row matches.
int32_t getscan();

// Devices 2, 3, 5 and 8: printer, files, block printer, command line.
void prout(int32_t ch);
void openi3();
void openo3();
int32_t chin3();
void chout3(int32_t ch);
void close3();
void openo5();
void prout5(int32_t ch);
void close5();
// The last writes of a run that a fatal signal ends: what device 3 and
// device 5 still hold goes out with plain writes, no error raised, so that
// they may run in a signal handler.
void write_out3_now();
void write_out5_now();
// Run in a forked child: what devices 3 and 5 hold is the parent's, which
// writes it; the child's buffers start empty, so that it writes only its
// own output, however it ends.
void forget_inherited_output();
void psopni();
void psopno();
int32_t psin();
void psout(int32_t ch);
void psout_run(const uint8_t* s, int32_t n);  // one psout per byte

}  // namespace rt
