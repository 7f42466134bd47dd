// A virtual screen answers the framebuffer requests from its file: the
// header holds the mode, pan offset and colour map, the pixels follow. It
// refuses what a kernel driver would refuse and, like the Raspberry Pi's
// driver, offers exactly the memory of the mode last set for mapping.
#include "platform/vscreen_device.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/new_file.h"
#include "platform/sixtieths.h"
#include "platform/vscreen_layout.h"

namespace rt::vscreen_device {
namespace {

using vscreen::geometry;
using vscreen::header;

// How the device behind a virtual screen answers mode requests: as a
// legacy driver by default, or as one of the devices the run-time must
// not draw into directly.
struct device_kind {
  bool fixed = false;                  // keeps its start-up mode, as a KMS driver does
  uint32_t order = vscreen::red_high;  // channel order of every mode it sets
  uint32_t padding = 0;                // bytes added to every row
  uint32_t depth = 0;                  // bits per pixel of every mode set, when not 0
  bool waits = true;                   // has a vertical-blank wait
  // Clears its memory when a mode set changes the virtual size too, not
  // only the visible size or depth, as a driver that allocates its memory
  // anew at every new layout does.
  bool clears = false;
};

// Open virtual screens of this process (forked children inherit them with
// their descriptors): the descriptor and the shared mapping of its header.
struct open_screen {
  int fd = -1;
  header* head = nullptr;
  device_kind kind;
  bool in_memory = false;  // the run-time's own: always all its room long
};
open_screen screens[16];

open_screen* find(int fd) {
  if (fd < 0) return nullptr;
  for (auto& s : screens)
    if (s.fd == fd) return &s;
  return nullptr;
}

open_screen* free_slot() {
  for (auto& s : screens)
    if (s.fd < 0) return &s;
  return nullptr;
}

int fail(int error) {
  errno = error;
  return -1;
}

// Holds the file's lock while the header and pixels change together.
class file_lock {
 public:
  explicit file_lock(int fd) : fd_(fd) { flock(fd_, LOCK_EX); }
  ~file_lock() { flock(fd_, LOCK_UN); }
  file_lock(const file_lock&) = delete;
  file_lock& operator=(const file_lock&) = delete;

 private:
  int fd_;
};

// The start-up mode of a new screen: RT_VSCREEN_MODE or 1280 x 720 x 16.
geometry startup_mode() {
  geometry g{};
  if (!vscreen::parse_mode(std::getenv("RT_VSCREEN_MODE"), g)) {
    vscreen::parse_mode("1280x720x16", g);
  }
  return g;
}

// Whether the file may reach end bytes: growing a file past the process's
// file-size limit (ulimit -f) fails with EFBIG and raises SIGXFSZ, which
// would end the program where the mode should only be refused.
bool may_reach(int fd, uint64_t end) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  rlimit limit{};
  if (end <= static_cast<uint64_t>(st.st_size) || getrlimit(RLIMIT_FSIZE, &limit) != 0 ||
      limit.rlim_cur == RLIM_INFINITY || end <= limit.rlim_cur) {
    return true;
  }
  errno = EFBIG;
  return false;
}

bool grow_file(int fd, uint64_t bytes) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return false;
  if (static_cast<uint64_t>(st.st_size) >= bytes) return true;
  return may_reach(fd, bytes) && ftruncate(fd, static_cast<off_t>(bytes)) == 0;
}

// Gives bytes at offset blocks of their own, so that pixels mapped there
// never fault on a full filesystem; the rest of the file stays a hole.
bool reserve(int fd, uint64_t offset, uint64_t bytes) {
  if (bytes == 0) return true;
  if (!may_reach(fd, offset + bytes)) return false;
  const int error = posix_fallocate(fd, static_cast<off_t>(offset), static_cast<off_t>(bytes));
  errno = error;
  return error == 0;
}

// The header and the live pixels of a mode.
bool reserve_live(int fd, const geometry& g) {
  return reserve(fd, 0, vscreen::header_bytes + vscreen::live_bytes(g));
}

// The stand-in settings of the environment (docs/vscreen.md).
uint32_t number_setting(const char* name) {
  const char* text = std::getenv(name);
  uint32_t value = 0;
  return text && vscreen::detail::read_number(text, value) && *text == 0 ? value : 0;
}

device_kind kind_from_environment() {
  device_kind k;
  const char* fixed = std::getenv("RT_VSCREEN_FIXED");
  k.fixed = fixed && std::strcmp(fixed, "1") == 0;
  const char* order = std::getenv("RT_VSCREEN_ORDER");
  if (order && std::strcmp(order, "bgr") == 0) k.order = vscreen::red_low;
  k.padding = number_setting("RT_VSCREEN_PAD");
  const uint32_t depth = number_setting("RT_VSCREEN_DEPTH");
  if (vscreen::known_depth(depth)) k.depth = depth;
  const char* vsync = std::getenv("RT_VSCREEN_VSYNC");
  k.waits = !(vsync && std::strcmp(vsync, "0") == 0);
  const char* clears = std::getenv("RT_VSCREEN_CLEARS");
  k.clears = clears && std::strcmp(clears, "1") == 0;
  return k;
}

// The start-up mode on a device that pads its rows, if it fits.
geometry padded(geometry g, uint32_t padding) {
  geometry wide = g;
  wide.line_length += padding;
  return wide.line_length >= g.line_length && vscreen::fits(wide, vscreen::pixel_capacity) ? wide
                                                                                           : g;
}

bool initialise(int fd, const device_kind& kind) {
  header h{};
  std::memcpy(h.magic, vscreen::magic, sizeof h.magic);
  h.version = vscreen::version;
  h.header_bytes = vscreen::header_bytes;
  h.pixel_capacity = vscreen::pixel_capacity;
  h.live = padded(startup_mode(), kind.padding);
  h.live_order = kind.order;
  const bool made = grow_file(fd, vscreen::file_bytes(h)) && reserve_live(fd, h.live) &&
                    pwrite(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h);
  if (made) return true;
  // A screen that could not be made stays empty, so that an open with room
  // to spare makes it later; the reason stays the first failure's.
  const int error = errno;
  if (ftruncate(fd, 0) == 0) errno = error;
  return false;
}

header* map_header(int fd) {
  void* m = mmap(nullptr, vscreen::header_bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return m == MAP_FAILED ? nullptr : static_cast<header*>(m);
}

void describe(const geometry& g, uint32_t order, fb_var_screeninfo& var) {
  var = fb_var_screeninfo{};
  var.xres = g.xres;
  var.yres = g.yres;
  var.xres_virtual = g.xres_virtual;
  var.yres_virtual = g.yres_virtual;
  var.xoffset = g.xoffset;
  var.yoffset = g.yoffset;
  var.bits_per_pixel = g.bits_per_pixel;
  if (g.bits_per_pixel == 16) {
    var.red = {11, 5, 0};
    var.green = {5, 6, 0};
    var.blue = {0, 5, 0};
  } else if (g.bits_per_pixel > 16) {
    var.red = {16, 8, 0};
    var.green = {8, 8, 0};
    var.blue = {0, 8, 0};
  } else {
    var.red = var.green = var.blue = {0, 8, 0};
  }
  if (order == vscreen::red_low && g.bits_per_pixel > 8) std::swap(var.red, var.blue);
}

void describe(const geometry& g, fb_fix_screeninfo& fix) {
  fix = fb_fix_screeninfo{};
  std::memcpy(fix.id, "vscreen", 8);
  fix.smem_len = static_cast<uint32_t>(vscreen::live_bytes(g));
  fix.type = FB_TYPE_PACKED_PIXELS;
  fix.visual = g.bits_per_pixel == 8 ? FB_VISUAL_PSEUDOCOLOR : FB_VISUAL_TRUECOLOR;
  fix.xpanstep = 1;
  fix.ypanstep = 1;
  fix.line_length = g.line_length;
}

// A driver with one fixed mode takes only a request for exactly that mode.
bool fixed_mode_takes(const geometry& live, const fb_var_screeninfo& var) {
  return var.xres == live.xres && var.yres == live.yres && var.xres_virtual == live.xres_virtual &&
         var.yres_virtual == live.yres_virtual && var.bits_per_pixel == live.bits_per_pixel;
}

// The geometry a driver makes of a request, or false when it refuses it:
// the drawing memory must fit the file's room for pixels.
bool accept(const fb_var_screeninfo& var, const device_kind& kind, uint64_t room, geometry& g) {
  const uint32_t bits = kind.depth ? kind.depth : var.bits_per_pixel;
  g.xres = var.xres;
  g.yres = var.yres;
  g.xres_virtual = std::max(var.xres_virtual, var.xres);
  g.yres_virtual = std::max(var.yres_virtual, var.yres);
  g.bits_per_pixel = bits;
  const uint64_t line = uint64_t{g.xres_virtual} * (bits / 8) + kind.padding;
  if (line > room) return false;
  g.line_length = static_cast<uint32_t>(line);
  g.xoffset = g.yoffset = 0;
  if (!vscreen::fits(g, room)) return false;
  const bool offsets_fit = uint64_t{var.xoffset} + g.xres <= g.xres_virtual &&
                           uint64_t{var.yoffset} + g.yres <= g.yres_virtual;
  if (offsets_fit) {
    g.xoffset = var.xoffset;
    g.yoffset = var.yoffset;
  }
  return true;
}

// Whether the file still holds the header: another program may have cut
// it shorter, and the mapped header would then fault.
bool holds_header(const open_screen& s, struct stat& st) {
  return fstat(s.fd, &st) == 0 && static_cast<uint64_t>(st.st_size) >= vscreen::header_bytes;
}

// Whether the file still holds the screen its header describes: another
// program may have cut it short or written over the header.
bool intact(const open_screen& s) {
  struct stat st {};
  return holds_header(s, st) && vscreen::valid(*s.head, static_cast<uint64_t>(st.st_size));
}

// A new visible size or depth: keep the page shown so far (with its colour
// map) and start the new mode on cleared memory.
bool change_mode(open_screen& s, const geometry& next) {
  header& h = *s.head;
  const geometry& old = h.live;
  const uint32_t bytes = old.bits_per_pixel / 8;
  geometry kept{old.xres, old.yres, old.xres, old.yres, 0, 0, old.bits_per_pixel, old.xres * bytes};
  const uint64_t kept_at = vscreen::kept_offset(h);
  const uint64_t total = kept_at + vscreen::page_bytes(kept);
  if (!reserve(s.fd, kept_at, vscreen::page_bytes(kept))) return false;
  void* m = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, s.fd, 0);
  if (m == MAP_FAILED) return false;
  uint8_t* file = static_cast<uint8_t*>(m);
  const uint8_t* shown = file + h.header_bytes +
                         static_cast<size_t>(old.yoffset) * old.line_length +
                         static_cast<size_t>(old.xoffset) * bytes;
  for (uint32_t r = 0; r < kept.yres; ++r) {
    std::memcpy(file + kept_at + static_cast<size_t>(r) * kept.line_length,
                shown + static_cast<size_t>(r) * old.line_length, kept.line_length);
  }
  std::memset(file + h.header_bytes, 0, vscreen::live_bytes(next));
  munmap(m, total);
  h.kept = kept;
  h.kept_cmap = h.cmap;
  h.kept_order = h.live_order;
  h.kept_valid = 1;
  return true;
}

int put_var(open_screen& s, fb_var_screeninfo& var) {
  file_lock lock(s.fd);
  if (!intact(s)) return fail(EIO);
  geometry next{};
  if (s.kind.fixed && !fixed_mode_takes(s.head->live, var)) return fail(EINVAL);
  if (!accept(var, s.kind, s.head->pixel_capacity, next)) return fail(EINVAL);
  if ((var.activate & FB_ACTIVATE_MASK) != FB_ACTIVATE_TEST) {
    header& h = *s.head;
    const bool new_mode =
        next.xres != h.live.xres || next.yres != h.live.yres ||
        next.bits_per_pixel != h.live.bits_per_pixel || s.kind.order != h.live_order ||
        (s.kind.clears &&
         (next.xres_virtual != h.live.xres_virtual || next.yres_virtual != h.live.yres_virtual));
    if (!reserve_live(s.fd,
                      vscreen::live_bytes(next) > vscreen::live_bytes(h.live) ? next : h.live))
      return fail(errno);
    if (new_mode && !change_mode(s, next)) return -1;
    h.live = next;
    h.live_order = s.kind.order;
    ++h.generation;
  }
  fb_var_screeninfo accepted;
  describe(next, s.kind.order, accepted);
  accepted.activate = var.activate;
  var = accepted;
  return 0;
}

int put_cmap(open_screen& s, const fb_cmap& cmap) {
  if (cmap.start > 256 || cmap.len > 256 - cmap.start) return fail(EINVAL);
  if (cmap.len && !(cmap.red && cmap.green && cmap.blue)) return fail(EFAULT);
  header& h = *s.head;
  for (uint32_t i = 0; i < cmap.len; ++i) {
    h.cmap.red[cmap.start + i] = cmap.red[i];
    h.cmap.green[cmap.start + i] = cmap.green[i];
    h.cmap.blue[cmap.start + i] = cmap.blue[i];
  }
  ++h.generation;
  return 0;
}

int pan(open_screen& s, const fb_var_screeninfo& var) {
  geometry& g = s.head->live;
  if (s.kind.fixed && (var.xoffset != 0 || var.yoffset != 0)) return fail(EINVAL);
  if (static_cast<uint64_t>(var.xoffset) + g.xres > g.xres_virtual ||
      static_cast<uint64_t>(var.yoffset) + g.yres > g.yres_virtual) {
    return fail(EINVAL);
  }
  g.xoffset = var.xoffset;
  g.yoffset = var.yoffset;
  ++s.head->generation;
  return 0;
}

// Vertical blanks come at 60 Hz of the monotonic clock: sleep to the next.
int wait_for_vsync(open_screen& s) {
  s.head->vblank = static_cast<uint32_t>(wait_for_next_sixtieth());
  return 0;
}

}  // namespace

bool names_virtual_screen(const char* path) {
  static constexpr char suffix[] = ".vscreen";
  const size_t n = std::strlen(path), k = sizeof suffix - 1;
  return n > k && std::strcmp(path + n - k, suffix) == 0;
}

namespace {

// Takes fd into the table. A file this process has just made (make) or an
// empty one it may take as new becomes a screen in the start-up mode; any
// other file is a screen only when its header is sound and the file holds
// all it describes. Nothing else is ever written over.
int adopt(int fd, const device_kind& kind, bool make, bool in_memory = false) {
  open_screen* slot = free_slot();
  if (!slot) {
    ::close(fd);
    return fail(EMFILE);
  }
  header* head = nullptr;
  int error = EINVAL;
  {
    file_lock lock(fd);
    struct stat st {};
    header h{};
    bool ready = fstat(fd, &st) == 0;
    if (ready && st.st_size == 0) {
      ready = make && initialise(fd, kind) && fstat(fd, &st) == 0;
      if (!ready && make) error = errno;
    }
    ready = ready && pread(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) &&
            vscreen::valid(h, static_cast<uint64_t>(st.st_size));
    if (ready && !reserve_live(fd, h.live)) {
      ready = false;
      error = errno;
    }
    if (ready) head = map_header(fd);
    if (ready && !head) error = errno;
  }
  if (!head) {
    ::close(fd);
    return fail(error);
  }
  *slot = open_screen{fd, head, kind, in_memory};
  return fd;
}

// Whether an empty file found at the name may become a new screen: only a
// plain file of this user's with no other name, never one reached through
// a link, so that no one else's file is made into a screen.
bool may_take_as_new(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == geteuid();
}

}  // namespace

int open(const char* path) {
  if (!free_slot()) return fail(EMFILE);
  int fd = create_new_file(path, O_RDWR, 0666);
  if (fd >= 0) return adopt(fd, kind_from_environment(), true);
  if (errno != EEXIST) return -1;
  // Something is there: a screen of its own, or a link to one, is opened
  // as it is; an empty file only when it may be taken as new.
  fd = ::open(path, O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  bool make = fd >= 0 && may_take_as_new(fd);
  if (fd < 0 && errno == ELOOP) fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  return adopt(fd, kind_from_environment(), make);
}

int memory_file() { return memfd_create("rt-screen", MFD_CLOEXEC); }

int open_memory(int file) {
  if (!free_slot()) return fail(EMFILE);
  // Opened anew, not duplicated: the file's lock belongs to the open file,
  // and a descriptor shared with other processes would keep none out.
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", file);
  int fd = ::open(path, O_RDWR | O_CLOEXEC);
  if (fd < 0) fd = fcntl(file, F_DUPFD_CLOEXEC, 0);  // no /proc: shared, but open
  return fd < 0 ? -1 : adopt(fd, device_kind{}, true, true);
}

bool is_virtual(int fd) { return find(fd) != nullptr; }

int ioctl(int fd, unsigned long request, void* arg) {
  open_screen* s = find(fd);
  if (!s) return fail(EBADF);
  if (!arg) return fail(EFAULT);
  struct stat st {};
  if (!holds_header(*s, st)) return fail(EIO);
  switch (request) {
    case FBIOGET_VSCREENINFO:
      describe(s->head->live, s->head->live_order, *static_cast<fb_var_screeninfo*>(arg));
      return 0;
    case FBIOPUT_VSCREENINFO:
      return put_var(*s, *static_cast<fb_var_screeninfo*>(arg));
    case FBIOGET_FSCREENINFO:
      describe(s->head->live, *static_cast<fb_fix_screeninfo*>(arg));
      return 0;
    case FBIOPUTCMAP:
      return put_cmap(*s, *static_cast<const fb_cmap*>(arg));
    case FBIOPAN_DISPLAY:
      return pan(*s, *static_cast<const fb_var_screeninfo*>(arg));
    case FBIO_WAITFORVSYNC:
      return s->kind.waits ? wait_for_vsync(*s) : fail(ENOTTY);
    default:
      return fail(ENOTTY);
  }
}

void* map(int fd, size_t length, void* at) {
  open_screen* s = find(fd);
  // Another process may set a smaller mode between this one's mode set and
  // its mapping: the in-memory screen, which nobody else cuts short, still
  // has the room.
  const bool fits =
      s && (s->in_memory ? length <= vscreen::pixel_capacity
                         : intact(*s) && length <= vscreen::live_bytes(s->head->live));
  if (!s || length == 0 || !fits) {
    errno = s ? EINVAL : EBADF;
    return MAP_FAILED;
  }
  // From offset 0: on a kernel with pages larger than the header the
  // pixels' offset is no page multiple, and mmap refuses it.
  const size_t lead = vscreen::header_bytes;
  void* m =
      mmap(at, lead + length, PROT_READ | PROT_WRITE, MAP_SHARED | (at ? MAP_FIXED : 0), fd, 0);
  return m == MAP_FAILED ? MAP_FAILED : static_cast<uint8_t*>(m) + lead;
}

void close(int fd) {
  open_screen* s = find(fd);
  if (!s) return;
  munmap(s->head, vscreen::header_bytes);
  ::close(fd);
  *s = open_screen{};
}

}  // namespace rt::vscreen_device
