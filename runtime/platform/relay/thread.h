// The fallback for a framebuffer that refuses a mode (an 8-bit mode on a
// KMS driver, or a size it cannot do): the mode is set on a virtual screen
// in shared memory instead, which behaves as a legacy framebuffer (two
// pages, pan, colour map, vertical blank), and a thread of the process
// that owns the terminal shows that screen on the device in the device's
// own format at every refresh. There is one screen and one relay: forked
// children inherit the screen, draw into it and set their modes on it; the
// thread stays with its owner, and the device comes back when the owner
// ends, whichever process set the mode.
#pragma once

struct fb_var_screeninfo;

namespace rt::relay {

// On unless RT_FB_FALLBACK is "0".
bool enabled();

// The owner is about to make children: the screen and a sleeping relay
// thread get ready, so that a child's mode set can be shown by the owner.
// Nothing happens in a child, or when the fallback is off or the device
// cannot show a relayed picture.
void before_children();

// The device behind descriptor device refused the mode request: the
// descriptor of the in-memory screen that took it instead (request then
// holds what it accepted), now shown on the device; -1 when the fallback
// is off, the in-memory screen refuses too or the device cannot show it.
int screen_for(int device, fb_var_screeninfo& request);

// A mode went to the device itself (in any process): the relay draws
// nothing until the next screen_for.
void hold();

// The owner's shutdown: the relay ends, and the device gets back the mode,
// pan, pixels and console text it had before the relay began. Nothing
// happens in other processes.
void end();

// The same from a fatal-signal handler (async-signal-safe steps only).
void end_in_signal();

}  // namespace rt::relay
