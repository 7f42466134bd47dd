// The relay thread and the device it draws on. All it keeps lives in
// three static records and anonymous mappings, so that the fatal-signal
// path can stop it and give the device back without allocating.
//
// The owner is the process that owns the terminal (the one that ran the
// start-up). Only its thread draws on the device, and only it gives the
// device back. Other processes set their modes on the same screen and
// wake the thread through a word in shared memory.
#include "platform/relay/thread.h"

#include <linux/fb.h>
#include <linux/futex.h>
#include <linux/kd.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "core/fatal_signals.h"
#include "platform/framebuffer.h"
#include "platform/mode_route.h"
#include "platform/pixel/format.h"
#include "platform/relay/picture.h"
#include "platform/sixtieths.h"
#include "platform/vscreen_device.h"
#include "platform/vscreen_layout.h"

namespace rt::relay {
namespace {

// The word shared by the owner and its forked children.
struct control {
  std::atomic<uint32_t> showing;  // the in-memory screen is what the device shows
  std::atomic<uint32_t> shows;    // counts the times it began to be shown
  std::atomic<uint32_t> wake;     // the thread sleeps on it while nothing is shown
  std::atomic<uint32_t> drawing;  // the thread is in a refresh of the device
};
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
              std::atomic<uint32_t>::is_always_lock_free);

constexpr size_t screen_file_bytes = size_t{vscreen::header_bytes} + vscreen::pixel_capacity;

// The in-memory screen and the control word: made once by the owner,
// inherited by its children.
struct shared_screen {
  control* word = nullptr;
  int memory = -1;                // the screen's memory
  const uint8_t* file = nullptr;  // all of it, read-only, for the thread
  int fd = -1;                    // this process's descriptor of it, opened by fd_pid
  pid_t fd_pid = 0;
};

// The owner's thread and what it last showed.
struct relay_thread {
  pthread_t id{};
  bool running = false;
  bool exit_registered = false;
  std::atomic<bool> stopping{false}, parked{false};
  std::atomic<uint32_t> looping{0};  // the thread's start-up is over
  view* shown = nullptr;
  alignas(view) unsigned char view_storage[sizeof(view)];
  wake_watcher watcher = nullptr;  // tests only (thread.h)
};

// The device as it was when the relay began; taken by the owner's first
// shown mode, from whichever process it came. The owner's own thread maps
// it (the virtual screens' table is not the relay thread's to change).
struct taken_device {
  pthread_mutex_t taking = PTHREAD_MUTEX_INITIALIZER;
  std::atomic<bool> taken{false};
  int fd = -1;        // the mode route's descriptor
  bool waits = true;  // it has a vertical-blank wait
  fb_var_screeninfo var{};
  uint8_t* memory = nullptr;  // drawing memory from offset 0 to the end of the page shown
  size_t bytes = 0;
  size_t lead = 0;             // mapped before memory (a virtual screen's header)
  uint8_t* page_at = nullptr;  // the page shown
  size_t page_bytes = 0;
  uint8_t* saved_page = nullptr;  // its pixels before the relay began
  device_page page{};
  bool restore_text_mode = false;  // the console was switched to graphics
};

shared_screen screen;
relay_thread thread;
taken_device device;

void watch(wake_moment moment) {
  if (thread.watcher) thread.watcher(moment);
}

void* anonymous(size_t bytes) {
  void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  return m == MAP_FAILED ? nullptr : m;
}

// Whether the device can show a relayed picture.
bool device_usable(int fd) {
  fb_var_screeninfo var{};
  return fb::ioctl(fd, FBIOGET_VSCREENINFO, &var) == 0 && pixel::usable(pixel::format_of(var));
}

// The thread sleeps on the shared word until another process changes it.
uint32_t* wake_word() { return reinterpret_cast<uint32_t*>(&screen.word->wake); }

void wake_thread() {
  screen.word->wake.fetch_add(1);
  syscall(SYS_futex, wake_word(), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
  watch(wake_moment::wake_sent);
}

// A process that stops the showing waits on this until the refresh in
// progress, if any, has ended.
uint32_t* drawing_word() { return reinterpret_cast<uint32_t*>(&screen.word->drawing); }

void sleep_unless_woken(uint32_t seen) {
  watch(wake_moment::thread_sleeps);
  syscall(SYS_futex, wake_word(), FUTEX_WAIT, seen, nullptr, nullptr, 0);
}

// Maps the device's page shown, in a format the relay can make, and keeps
// its pixels.
bool map_device() {
  device.waits = true;
  fb_fix_screeninfo fix{};
  const fb_var_screeninfo& var = device.var;
  if (fb::ioctl(device.fd, FBIOGET_VSCREENINFO, &device.var) != 0 ||
      fb::ioctl(device.fd, FBIOGET_FSCREENINFO, &fix) != 0 || fix.line_length == 0 ||
      !pixel::usable(pixel::format_of(var)) ||
      static_cast<uint64_t>(var.xres) * (var.bits_per_pixel / 8) > fix.line_length) {
    return false;
  }
  const size_t offset = static_cast<size_t>(var.yoffset) * fix.line_length;
  device.page_bytes = static_cast<size_t>(fix.line_length) * var.yres;
  device.bytes = offset + device.page_bytes;
  device.lead = fb::lead(device.fd);
  void* m = fb::map(device.fd, device.bytes, nullptr);
  if (m == MAP_FAILED) return false;
  device.memory = static_cast<uint8_t*>(m);
  device.page_at = device.memory + offset;
  device.page = {device.page_at, var.xres, var.yres, fix.line_length, pixel::format_of(var)};
  device.saved_page = static_cast<uint8_t*>(anonymous(device.page_bytes));
  if (!device.saved_page) return false;
  std::memcpy(device.saved_page, device.page_at, device.page_bytes);
  return true;
}

void unmap_device() {
  if (device.saved_page) munmap(device.saved_page, device.page_bytes);
  if (device.memory) munmap(device.memory - device.lead, device.lead + device.bytes);
  device.saved_page = device.memory = device.page_at = nullptr;
}

// The console stops drawing its text and cursor over the relayed picture,
// and redraws all of its text when it gets the text mode back.
void console_to_graphics() {
  int mode = -1;
  device.restore_text_mode =
      ioctl(0, KDGETMODE, &mode) == 0 && mode == KD_TEXT && ioctl(0, KDSETMODE, KD_GRAPHICS) == 0;
}

// The device as the relay found it, taken once by the owner's threads.
bool take_device() {
  if (device.taken.load()) return true;
  pthread_mutex_lock(&device.taking);
  if (!device.taken.load()) {
    if (map_device()) {
      device.taken.store(true);  // from here a fatal signal gives the device back
      console_to_graphics();
    } else {
      unmap_device();
    }
  }
  pthread_mutex_unlock(&device.taking);
  return device.taken.load();
}

// Maps the device's drawing memory anew. The mapping before becomes plain
// memory while the thread may still draw through it (the fatal path), and
// goes otherwise.
void map_device_anew(bool thread_may_draw) {
  void* fresh = fb::map(device.fd, device.bytes, nullptr);
  if (fresh == MAP_FAILED) return;
  uint8_t* const old = device.memory - device.lead;
  if (thread_may_draw) {
    mmap(old, device.lead + device.bytes, PROT_READ | PROT_WRITE,
         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED | MAP_NORESERVE, -1, 0);
  } else {
    munmap(old, device.lead + device.bytes);
  }
  device.page_at = static_cast<uint8_t*>(fresh) + (device.page_at - device.memory);
  device.memory = static_cast<uint8_t*>(fresh);
}

// The mode first, then the pixels: a driver may clear its memory, or
// allocate it anew, when its mode changes, and the console's pixels would
// be lost with it.
void give_back_device(bool thread_may_draw) {
  const fb_var_screeninfo& was = device.var;
  fb_var_screeninfo now{};
  if (fb::ioctl(device.fd, FBIOGET_VSCREENINFO, &now) == 0 &&
      (now.xres != was.xres || now.yres != was.yres || now.xres_virtual != was.xres_virtual ||
       now.yres_virtual != was.yres_virtual || now.bits_per_pixel != was.bits_per_pixel)) {
    fb_var_screeninfo put = was;
    put.activate = FB_ACTIVATE_NOW;
    if (mode_route::put_on_device(device.fd, put) == 0) map_device_anew(thread_may_draw);
  } else if (now.xoffset != was.xoffset || now.yoffset != was.yoffset) {
    fb_var_screeninfo pan = was;
    fb::ioctl(device.fd, FBIOPAN_DISPLAY, &pan);
  }
  std::memcpy(device.page_at, device.saved_page, device.page_bytes);
  if (device.restore_text_mode) ioctl(0, KDSETMODE, KD_TEXT);
  device.restore_text_mode = false;
}

// The shared control, the screen's memory and what the owner's thread
// reads and keeps; made once, empty of pixels until a mode is set.
bool make_screen() {
  if (screen.word) return true;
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
  screen.word = new (control_page) control{};
  screen.memory = file;
  screen.file = static_cast<const uint8_t*>(mapped);
  thread.shown = new (thread.view_storage) view(shadow);
  return true;
}

// The in-memory screen's page shown; false while its header is not a
// geometry that fits its memory (as in the middle of a mode change).
bool page_shown(vscreen::picture& page) {
  const auto& head = *reinterpret_cast<const vscreen::header*>(screen.file);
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
          screen.file + vscreen::header_bytes + static_cast<size_t>(g.yoffset) * g.line_length +
              static_cast<size_t>(g.xoffset) * (bits / 8),
          &head.cmap};
  return true;
}

// Waits for the device's next vertical blank, or for the next 60th of a
// second when the device has no such wait.
void wait_for_refresh() {
  uint32_t display = 0;
  if (device.waits && fb::ioctl(device.fd, FBIO_WAITFORVSYNC, &display) == 0) return;
  device.waits = false;
  wait_for_next_sixtieth();
}

void* relay_loop(void*) {
  thread.looping.store(1);
  syscall(SYS_futex, &thread.looping, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
  uint32_t shows_seen = ~0u;
  while (!thread.stopping.load()) {
    // Nothing shown, or no device to show it on: sleep until a process
    // sets a mode on the screen, or the owner ends.
    const uint32_t woken = screen.word->wake.load();
    if (!screen.word->showing.load() || !take_device()) {
      if (!thread.stopping.load()) sleep_unless_woken(woken);
      continue;
    }
    wait_for_refresh();
    const uint32_t shows = screen.word->shows.load();
    if (shows != shows_seen) thread.shown->forget();  // the device was drawn by a direct mode
    shows_seen = shows;
    // Set before showing is read, as stop_showing clears showing before
    // it reads this: a refresh either sees the stop or is waited for.
    screen.word->drawing.store(1);
    vscreen::picture page;
    if (screen.word->showing.load() && page_shown(page)) thread.shown->refresh(page, device.page);
    screen.word->drawing.store(0);
    syscall(SYS_futex, drawing_word(), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
  }
  thread.parked.store(true);
  return nullptr;
}

bool start_thread() {
  if (thread.running) return true;
  // Signals stay with the application's own thread; a fault of the
  // relay's own (a device cut short) ends the program through the fatal
  // path instead of killing it with the terminal raw.
  const sigset_t held = held_in_helper_threads();
  sigset_t old;
  pthread_sigmask(SIG_SETMASK, &held, &old);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  thread.looping.store(0);
  thread.running = pthread_create(&thread.id, &attr, relay_loop, nullptr) == 0;
  pthread_attr_destroy(&attr);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  // A new thread's start-up (the sanitizers' record of it) takes the
  // allocator's locks, and a fork meanwhile leaves them taken for ever in
  // the child. The loop itself allocates nothing: children are made once
  // it runs.
  while (thread.running && thread.looping.load() == 0)
    syscall(SYS_futex, &thread.looping, FUTEX_WAIT, 0, nullptr, nullptr, 0);
  return thread.running;
}

// The owner's screen and sleeping thread, ready for any process's mode,
// once the device is this program's to relay on.
bool make_relay() {
  if (thread.running) return true;
  device.fd = mode_route::device();
  if (device.fd < 0 || !mode_route::claim()) return false;
  if (!make_screen() || !start_thread()) return false;
  // An owner that leaves without the shutdown (an exit from elsewhere)
  // still gives the device back.
  if (!thread.exit_registered) thread.exit_registered = std::atexit(finish) == 0;
  return true;
}

// This process's descriptor of the screen, opened at its first mode set:
// one inherited from the parent would share its lock.
bool open_screen() {
  if (screen.fd >= 0 && screen.fd_pid == getpid()) return true;
  screen.fd = vscreen_device::open_memory(screen.memory);
  screen.fd_pid = getpid();
  return screen.fd >= 0;
}

// The relay is ready to take a mode for a device in mode device_mode.
bool ready(const fb_var_screeninfo& device_mode) {
  if (!mode_route::fallback_on() || !pixel::usable(pixel::format_of(device_mode))) return false;
  // A child of an owner that made no relay has no screen to set.
  return (!owns_terminal() || make_relay()) && screen.word && open_screen();
}

// Whether the in-memory screen open at fd would take request.
bool screen_takes(int fd, const fb_var_screeninfo& request) {
  fb_var_screeninfo test = request;
  test.activate = (request.activate & ~FB_ACTIVATE_MASK) | FB_ACTIVATE_TEST;
  return fb::ioctl(fd, FBIOPUT_VSCREENINFO, &test) == 0;
}

}  // namespace

void before_children() {
  if (!owns_terminal() || !mode_route::fallback_on()) return;
  if (device_usable(mode_route::device())) make_relay();
}

bool can_show(const fb_var_screeninfo& device_mode, const fb_var_screeninfo& request) {
  return ready(device_mode) && screen_takes(screen.fd, request);
}

bool could_show(const fb_var_screeninfo& device_mode, const fb_var_screeninfo& request) {
  if (!pixel::usable(pixel::format_of(device_mode))) return false;
  const int file = vscreen_device::memory_file();
  if (file < 0) return false;
  const int fd = vscreen_device::open_memory(file);
  close(file);
  const bool takes = fd >= 0 && screen_takes(fd, request);
  if (fd >= 0) fb::close(fd);
  return takes;
}

int show(int fd, fb_var_screeninfo& request) {
  fb_var_screeninfo device_mode{};
  if (fb::ioctl(fd, FBIOGET_VSCREENINFO, &device_mode) != 0 || !ready(device_mode) ||
      fb::ioctl(screen.fd, FBIOPUT_VSCREENINFO, &request) != 0)
    return -1;
  if (owns_terminal() && !take_device()) return -1;
  screen.word->shows.fetch_add(1);
  screen.word->showing.store(1);
  wake_thread();
  return screen.fd;
}

void stop_showing() {
  if (!screen.word) return;
  screen.word->showing.store(0);
  // A refresh that began before the stop would otherwise go on drawing
  // the in-memory screen over the mode now on the device (and over what
  // the program draws there next). A refresh takes well under a
  // sixtieth of a second; a thread that died inside one (a fault of its
  // own, an owner gone) is waited for at most a second.
  const timespec sixtieth{0, 1000000000 / 60};
  for (int i = 0; i < 60 && screen.word->drawing.load() != 0; ++i)
    syscall(SYS_futex, drawing_word(), FUTEX_WAIT, 1, &sixtieth, nullptr, 0);
}

void finish() {
  if (!thread.running || !owns_terminal()) return;
  thread.stopping.store(true);
  wake_thread();
  pthread_join(thread.id, nullptr);
  thread.running = false;
  if (device.taken.load()) {
    give_back_device(false);
    unmap_device();
    device.taken.store(false);
  }
  device.fd = -1;
  thread.stopping.store(false);
  thread.parked.store(false);
  screen.word->showing.store(0);
}

void watch_wakes(wake_watcher w) { thread.watcher = w; }

void finish_in_signal() {
  if (!thread.running || !owns_terminal()) return;
  thread.stopping.store(true);
  wake_thread();
  // The thread parks within one refresh; a fault in the thread itself
  // cannot park it, so the wait is bounded (a second).
  for (int sixtieths = 0; sixtieths < 60 && !thread.parked.load(); ++sixtieths)
    wait_for_next_sixtieth();
  if (!device.taken.load()) return;
  // A thread that has not parked (a loaded machine, a fault of its own)
  // may still draw: its mapping of the device becomes plain memory, and
  // the device is given back through a mapping of its own.
  const bool may_draw = !thread.parked.load();
  if (may_draw) map_device_anew(true);
  give_back_device(may_draw);
}

}  // namespace rt::relay
