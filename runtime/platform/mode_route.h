// Where a mode is drawn: the one place that sets modes on the framebuffer
// device. A mode set gives the geometry it wants; the route sets it on the
// device when the device shows it as drawn, sends it to the relay when the
// device refuses it or takes it in another layout, and otherwise refuses
// it with the message the mode set prints. The shutdown's and the fatal
// path's returns to the start-up mode come through here too.
//
// The process holds one descriptor of the device, opened at start-up (a
// forked child opens its own at its first mode set, so that a virtual
// screen's lock is its own); the relay draws through the same one.
//
// One program sets modes on a device at a time: the process that owns
// the terminal claims the device at its first mode set (or when its relay
// gets ready) and holds it to its end. A program that finds the device
// held keeps off it to its own end: every mode set is refused, with a
// message on standard error that says why, and its shutdown leaves the
// device alone, so that the device ends as the first program leaves it.
#pragma once

#include <linux/fb.h>

#include <cstdint>

namespace rt::mode_route {

// Start-up: opens the device, reads RT_FB_FALLBACK ("0" turns the relay
// off) and keeps the mode the device shows, for every way back to it.
// Gives the device's descriptor (-1 when it cannot be opened).
int start();

// The device's descriptor in this process (-1 without a device).
int device();

// Whether a mode the device refuses may go to the relay.
bool fallback_on();
// The same as RT_FB_FALLBACK sets it, read anew ("0" turns the relay off).
bool fallback_setting();

// Claims the device for this program (see above); true in processes that
// do not own the terminal, and once claimed.
bool claim();

enum class drawn_on { device, relay, nowhere };

struct answer {
  drawn_on where;
  int fd;                 // where to map and draw: the device, or the in-memory screen
  fb_var_screeninfo var;  // what was accepted; the request when refused
  const char* message;    // what the mode set prints when refused, else null
};

// Sets width x height at bits_per_pixel (8, 16 or 32) with two pages of
// drawing memory (the start-up mode with the pages it had at start-up when
// the device cannot take two), every other field as the device has it.
// The device's mode is set at most once.
answer set(uint32_t width, uint32_t height, uint32_t bits_per_pixel);

// Where set() would draw width x height at bits_per_pixel on the device
// open at fd, asked without changing anything (pirt-check tells it): a
// test request that the device answers without setting its mode. A device
// tells its line length and visual only once a mode is set; here a mode it
// would take counts as drawn exactly when it keeps the depth and channels
// drawn, with packed rows and a colour map at 8 bits. Takes the fallback
// from RT_FB_FALLBACK, and no claim of the device into account.
drawn_on would_draw(int fd, uint32_t width, uint32_t height, uint32_t bits_per_pixel);

// The shutdown's last screen step: the relay ends and gives the device
// back, and the device keeps one page of its mode. found gets the mode
// the device had then; false when it could not be read.
bool finish(fb_var_screeninfo& found);

// The same from a fatal-signal handler (async-signal-safe steps only):
// the relay stops and the device gets the start-up mode back, one page
// shown from its top.
void finish_in_signal();

// Puts var on the device behind fd: the one call of every mode set on a
// device (the relay's giving back included). 0 on success.
int put_on_device(int fd, fb_var_screeninfo& var);

}  // namespace rt::mode_route
