// The fallback for a framebuffer that refuses a mode (an 8-bit mode on a
// KMS driver, or a size it cannot do), or takes it in a layout other than
// the one drawn: the mode is set on a virtual screen in shared memory
// instead, which behaves as a legacy framebuffer (two pages, pan, colour
// map, vertical blank), and a thread of the process that owns the
// terminal shows that screen on the device in the device's own format at
// every refresh. There is one screen and one relay: forked children
// inherit the screen, draw into it and set their modes on it; the thread
// stays with its owner, and the device comes back when the owner ends,
// whichever process set the mode.
//
// The mode route (platform/mode_route.h) decides when a mode goes here.
#pragma once

struct fb_var_screeninfo;

namespace rt::relay {

// The owner is about to make children: the screen and a sleeping relay
// thread get ready, so that a child's mode set can be shown by the owner.
// Nothing happens in a child, or when the fallback is off or the device
// cannot show a relayed picture.
void before_children();

// Whether the relay could show request on a device in device_mode: the
// device's pixels are ones it makes, and the in-memory screen takes the
// mode. Sets nothing.
bool can_show(const fb_var_screeninfo& device_mode, const fb_var_screeninfo& request);

// The same asked of an in-memory screen made for the question and given
// back, without making the relay or claiming the device: for a process
// that only asks (pirt-check).
bool could_show(const fb_var_screeninfo& device_mode, const fb_var_screeninfo& request);

// Sets request on the in-memory screen (request then holds what it
// accepted) and shows that screen on the device: its descriptor, or -1
// when the relay cannot show it (and then the device was not touched).
int show(int device, fb_var_screeninfo& request);

// A mode went to the device itself (in any process): the relay draws
// nothing until the next show. Returns once a refresh in progress has
// ended, so nothing of the in-memory screen reaches the device after.
void stop_showing();

// The owner's shutdown: the relay ends, and the device gets back the mode,
// pan, pixels and console text it had before the relay began. Nothing
// happens in other processes.
void finish();

// The same from a fatal-signal handler (async-signal-safe steps only).
void finish_in_signal();

// A wake is lost when it is sent after the thread has read the shared wake
// word and before it sleeps on it. Tests hold the thread in that gap to
// check that every wake is still seen; programs install nothing. The
// watcher runs in every process that sends a wake, in the fatal path too,
// so it must be async-signal-safe.
enum class wake_moment {
  thread_sleeps,  // the owner's thread has read the word and sleeps next
  wake_sent,      // a process has sent a wake
};
using wake_watcher = void (*)(wake_moment);
void watch_wakes(wake_watcher watcher);

}  // namespace rt::relay
