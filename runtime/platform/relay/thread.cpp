// The relay thread and the device it draws on. All it keeps lives in
// plain static data and anonymous mappings, so that the fatal-signal path
// can stop it and give the device back without allocating.
//
// The owner is the process that owns the terminal: the first to make the
// screen or to make children. Only its thread draws on the device, and
// only it gives the device back. Other processes set their modes on the
// same screen and wake the thread through a word in shared memory.
#include "platform/relay/thread.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <linux/futex.h>
#include <linux/kd.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/fatal_signals.h"
#include "platform/framebuffer.h"
#include "platform/paths.h"
#include "platform/relay/picture.h"
#include "platform/vscreen_device.h"
#include "platform/vscreen_layout.h"

namespace rt::relay {
namespace {

// Shared by the owner and its forked children: whether the in-memory
// screen is the one shown, a count of the times that changed, and the
// word the thread sleeps on while nothing is shown.
struct control {
  std::atomic<uint32_t> showing;
  std::atomic<uint32_t> turns;
  std::atomic<uint32_t> wake;
};
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
              std::atomic<uint32_t>::is_always_lock_free);

pid_t owner = 0;
control* shared = nullptr;
int memory = -1;     // the screen's memory, inherited by children
int screen_fd = -1;  // a descriptor of the screen in it, opened by screen_pid
pid_t screen_pid = 0;
const uint8_t* screen_file = nullptr;  // the whole in-memory screen, read-only
constexpr size_t screen_file_bytes = size_t{vscreen::header_bytes} + vscreen::pixel_capacity;

// The owner's thread.
pthread_t thread;
bool running = false;
std::atomic<bool> stopping{false}, parked{false};

// The device as it was when the relay began; taken by the owner's first
// shown mode, from whichever process it came. The owner's own thread opens
// it (the virtual screens' table is not the relay thread's to change).
pthread_mutex_t taking = PTHREAD_MUTEX_INITIALIZER;
std::atomic<bool> taken{false};
int device_fd = -1;
bool device_waits = true;  // it has a vertical-blank wait
fb_var_screeninfo device_var{};
uint8_t* device_memory = nullptr;  // drawing memory from offset 0 to the end of the page shown
size_t device_bytes = 0;
size_t device_lead = 0;             // mapped before device_memory (a virtual screen's header)
uint8_t* device_page_at = nullptr;  // the page shown
size_t page_bytes = 0;
uint8_t* saved_page = nullptr;  // its pixels before the relay began
device_page device_view{};
bool restore_text_mode = false;  // the console was switched to graphics

alignas(view) unsigned char view_storage[sizeof(view)];
view* shown = nullptr;

void* anonymous(size_t bytes) {
  void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return m == MAP_FAILED ? nullptr : m;
}

device_format format_of(const fb_var_screeninfo& var) {
  return {var.bits_per_pixel,
          {var.red.offset, var.red.length},
          {var.green.offset, var.green.length},
          {var.blue.offset, var.blue.length}};
}

// Whether the device can show a relayed picture.
bool device_usable(int device) {
  fb_var_screeninfo var{};
  return fb::ioctl(device, FBIOGET_VSCREENINFO, &var) == 0 && usable(format_of(var));
}

// The thread sleeps on the shared word until another process changes it.
uint32_t* wake_word() { return reinterpret_cast<uint32_t*>(&shared->wake); }

void wake_thread() {
  shared->wake.fetch_add(1);
  syscall(SYS_futex, wake_word(), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

void sleep_unless_woken(uint32_t seen) {
  syscall(SYS_futex, wake_word(), FUTEX_WAIT, seen, nullptr, nullptr, 0);
}

// Opens and maps the device's page shown, in a format the relay can make.
bool take_device() {
  device_waits = true;
  fb_fix_screeninfo fix{};
  if (fb::ioctl(device_fd, FBIOGET_VSCREENINFO, &device_var) != 0 ||
      fb::ioctl(device_fd, FBIOGET_FSCREENINFO, &fix) != 0 || fix.line_length == 0 ||
      !usable(format_of(device_var)) ||
      static_cast<uint64_t>(device_var.xres) * (device_var.bits_per_pixel / 8) > fix.line_length) {
    return false;
  }
  const size_t offset = static_cast<size_t>(device_var.yoffset) * fix.line_length;
  page_bytes = static_cast<size_t>(fix.line_length) * device_var.yres;
  device_bytes = offset + page_bytes;
  device_lead = fb::lead(device_fd);
  void* m = fb::map(device_fd, device_bytes, nullptr);
  if (m == MAP_FAILED) return false;
  device_memory = static_cast<uint8_t*>(m);
  device_page_at = device_memory + offset;
  device_view = {device_page_at, device_var.xres, device_var.yres, fix.line_length,
                 format_of(device_var)};
  saved_page = static_cast<uint8_t*>(anonymous(page_bytes));
  if (!saved_page) return false;
  std::memcpy(saved_page, device_page_at, page_bytes);
  return true;
}

void let_go_of_device() {
  if (saved_page) munmap(saved_page, page_bytes);
  if (device_memory) munmap(device_memory - device_lead, device_lead + device_bytes);
  saved_page = device_memory = device_page_at = nullptr;
}

// The console stops drawing its text and cursor over the relayed picture,
// and redraws all of its text when it gets the text mode back.
void console_to_graphics() {
  int mode = -1;
  restore_text_mode =
      ioctl(0, KDGETMODE, &mode) == 0 && mode == KD_TEXT && ioctl(0, KDSETMODE, KD_GRAPHICS) == 0;
}

// The device as the relay found it, taken once by the owner's threads.
bool hold_device() {
  pthread_mutex_lock(&taking);
  if (!taken.load()) {
    if (take_device()) {
      taken.store(true);  // from here a fatal signal gives the device back
      console_to_graphics();
    } else {
      let_go_of_device();
    }
  }
  pthread_mutex_unlock(&taking);
  return taken.load();
}

void give_back_device() {
  std::memcpy(device_page_at, saved_page, page_bytes);
  fb_var_screeninfo now{};
  if (fb::ioctl(device_fd, FBIOGET_VSCREENINFO, &now) == 0 &&
      (now.xres != device_var.xres || now.yres != device_var.yres ||
       now.xres_virtual != device_var.xres_virtual || now.yres_virtual != device_var.yres_virtual ||
       now.bits_per_pixel != device_var.bits_per_pixel)) {
    fb_var_screeninfo put = device_var;
    put.activate = FB_ACTIVATE_NOW;
    fb::ioctl(device_fd, FBIOPUT_VSCREENINFO, &put);
  } else if (now.xoffset != device_var.xoffset || now.yoffset != device_var.yoffset) {
    fb::ioctl(device_fd, FBIOPAN_DISPLAY, &device_var);
  }
  if (restore_text_mode) ioctl(0, KDSETMODE, KD_TEXT);
  restore_text_mode = false;
}

// The shared control, the screen's memory and what the owner's thread
// reads and keeps; made once, empty of pixels until a mode is set.
bool make_screen() {
  if (shared) return true;
  void* control_page =
      mmap(nullptr, sizeof(control), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  uint8_t* shadow = static_cast<uint8_t*>(anonymous(vscreen::pixel_capacity));
  const int file = vscreen_device::memory_file();
  // Read only once a mode is set, which makes the file that large.
  void* mapped =
      file < 0 ? MAP_FAILED : mmap(nullptr, screen_file_bytes, PROT_READ, MAP_SHARED, file, 0);
  if (control_page == MAP_FAILED || !shadow || mapped == MAP_FAILED) {
    if (control_page != MAP_FAILED) munmap(control_page, sizeof(control));
    if (shadow) munmap(shadow, vscreen::pixel_capacity);
    if (mapped != MAP_FAILED) munmap(mapped, screen_file_bytes);
    if (file >= 0) close(file);
    return false;
  }
  shared = new (control_page) control{};
  memory = file;
  screen_file = static_cast<const uint8_t*>(mapped);
  shown = new (view_storage) view(shadow);
  return true;
}

// The in-memory screen's page shown; false while its header is not a
// geometry that fits its memory (as in the middle of a mode change).
bool page_shown(vscreen::picture& page) {
  const auto& head = *reinterpret_cast<const vscreen::header*>(screen_file);
  const vscreen::geometry g = head.live;
  const uint32_t bits = g.bits_per_pixel;
  if (!(bits == 8 || bits == 16 || bits == 24 || bits == 32) || g.xres == 0 || g.yres == 0)
    return false;
  const uint64_t end = (static_cast<uint64_t>(g.yoffset) + g.yres) * g.line_length;
  if (static_cast<uint64_t>(g.xoffset + g.xres) * (bits / 8) > g.line_length ||
      end > vscreen::pixel_capacity) {
    return false;
  }
  page = {g.xres,
          g.yres,
          bits,
          g.line_length,
          screen_file + vscreen::header_bytes + static_cast<size_t>(g.yoffset) * g.line_length +
              static_cast<size_t>(g.xoffset) * (bits / 8),
          &head.cmap};
  return true;
}

// Waits for the device's next vertical blank, or for the next 60th of a
// second when the device has no such wait.
void wait_for_refresh() {
  uint32_t display = 0;
  if (device_waits && fb::ioctl(device_fd, FBIO_WAITFORVSYNC, &display) == 0) return;
  device_waits = false;
  constexpr int64_t hz = 60, ns = 1000000000;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const int64_t next = (now.tv_sec * hz + now.tv_nsec * hz / ns) + 1;
  const timespec at{static_cast<time_t>(next / hz), static_cast<long>((next % hz) * ns / hz)};
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
}

void* relay_loop(void*) {
  uint32_t turns_seen = ~0u;
  while (!stopping.load()) {
    // Nothing shown, or no device to show it on: sleep until a process
    // sets a mode on the screen, or the owner ends.
    const uint32_t woken = shared->wake.load();
    if (!shared->showing.load() || !(taken.load() || hold_device())) {
      if (!stopping.load()) sleep_unless_woken(woken);
      continue;
    }
    wait_for_refresh();
    const uint32_t turns = shared->turns.load();
    if (turns != turns_seen) shown->forget();  // the device was drawn by a direct mode
    turns_seen = turns;
    vscreen::picture page;
    if (shared->showing.load() && page_shown(page)) shown->refresh(page, device_view);
  }
  parked.store(true);
  return nullptr;
}

bool start_thread() {
  if (running) return true;
  // Signals stay with the application's own thread; a fault of the
  // relay's own (a device cut short) ends the program through the fatal
  // path instead of killing it with the terminal raw.
  const sigset_t held = held_in_helper_threads();
  sigset_t old;
  pthread_sigmask(SIG_SETMASK, &held, &old);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  running = pthread_create(&thread, &attr, relay_loop, nullptr) == 0;
  pthread_attr_destroy(&attr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return running;
}

// The owner's screen and sleeping thread, ready for any process's mode.
bool make_relay() {
  if (device_fd < 0) device_fd = fb::open(framebuffer_path());
  if (device_fd < 0 || !make_screen() || !start_thread()) return false;
  // An owner that leaves without the shutdown (an exit from elsewhere)
  // still gives the device back.
  static bool registered = false;
  if (!registered) registered = std::atexit(end) == 0;
  return true;
}

// This process's descriptor of the screen, opened at its first mode set:
// one inherited from the parent would share its lock.
bool open_screen() {
  if (screen_fd >= 0 && screen_pid == getpid()) return true;
  screen_fd = vscreen_device::open_memory(memory);
  screen_pid = getpid();
  return screen_fd >= 0;
}

}  // namespace

bool enabled() {
  const char* setting = std::getenv("RT_FB_FALLBACK");
  return !(setting && std::strcmp(setting, "0") == 0);
}

void before_children() {
  if (owner == 0) owner = getpid();
  if (owner != getpid() || !enabled()) return;
  if (device_fd < 0) device_fd = fb::open(framebuffer_path());
  if (device_usable(device_fd)) make_relay();
}

int screen_for(int device, fb_var_screeninfo& request) {
  if (!enabled() || !device_usable(device)) return -1;
  if (owner == 0) owner = getpid();
  const bool own = owner == getpid();
  // A child of an owner that made no relay has no screen to set.
  if ((own && !make_relay()) || !shared || !open_screen()) return -1;
  if (fb::ioctl(screen_fd, FBIOPUT_VSCREENINFO, &request) != 0) return -1;
  if (own && !hold_device()) return -1;
  shared->turns.fetch_add(1);
  shared->showing.store(1);
  wake_thread();
  return screen_fd;
}

void hold() {
  if (shared) shared->showing.store(0);
}

void end() {
  if (!running || getpid() != owner) return;
  stopping.store(true);
  wake_thread();
  pthread_join(thread, nullptr);
  running = false;
  if (taken.load()) {
    give_back_device();
    let_go_of_device();
    taken.store(false);
  }
  fb::close(device_fd);
  device_fd = -1;
  stopping.store(false);
  parked.store(false);
  shared->showing.store(0);
}

void end_in_signal() {
  if (!running || getpid() != owner) return;
  stopping.store(true);
  wake_thread();
  // The thread parks within one refresh; a fault in the thread itself
  // cannot park it, so the wait is bounded.
  timespec start{}, now{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  do {
    if (parked.load()) break;
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
    clock_gettime(CLOCK_MONOTONIC, &now);
  } while (now.tv_sec - start.tv_sec < 1);
  if (!taken.load()) return;
  // A thread that has not parked (a loaded machine, a fault of its own)
  // may still draw: its mapping of the device becomes plain memory, and
  // the device is given back through a mapping of its own.
  void* fresh = fb::map(device_fd, device_bytes, nullptr);
  if (fresh != MAP_FAILED) {
    mmap(device_memory - device_lead, device_lead + device_bytes, PROT_READ | PROT_WRITE,
         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
    device_page_at = static_cast<uint8_t*>(fresh) + (device_page_at - device_memory);
    device_memory = static_cast<uint8_t*>(fresh);
  }
  give_back_device();
}

}  // namespace rt::relay
