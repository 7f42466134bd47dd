/*
 * Makes a virtual screen file and serves its pages as RGB pictures. The reader supplies pages and
 * header, while a second descriptor on the same path carries the file lock that is held during
 * each page read. The tracker brings the caller's picture up to date and reports the rows that
 * changed. The file has to exist before open_screen, which looks for it once, in the constructor.
 */
#include "screen_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "page_tracker.h"
#include "platform/framebuffer.h"
#include "platform/vscreen_reader.h"

namespace viewer {
namespace {

// Width, height and depth alone make a mode; differences in other fields do not count.
bool same_mode(const vscreen::geometry& a, const vscreen::geometry& b) {
  return a.xres == b.xres && a.yres == b.yres && a.bits_per_pixel == b.bits_per_pixel;
}

// Holds the file's shared lock: the run-time changes a header only under
// its exclusive lock.
class shared_lock {
 public:
  // Waits while the exclusive lock is held elsewhere. With a negative descriptor, constructor and
  // destructor both do nothing.
  explicit shared_lock(int fd) : fd_(fd) {
    if (fd_ >= 0) flock(fd_, LOCK_SH);
  }
  ~shared_lock() {
    if (fd_ >= 0) flock(fd_, LOCK_UN);
  }
  // A copy would release the lock a second time, while the other object still counts on it.
  shared_lock(const shared_lock&) = delete;
  shared_lock& operator=(const shared_lock&) = delete;

 private:
  int fd_;
};

class screen_file : public screen_source {
 public:
  explicit screen_file(const std::string& path) {
    lock_fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // The mode found here is what in_startup_mode compares with later, so the screen must be
    // opened before the program starts and can change it.
    if (reader_.open(path.c_str())) startup_ = reader_.head().live;
  }
  ~screen_file() override {
    if (lock_fd_ >= 0) ::close(lock_fd_);
  }

  bool visible(picture& out, changed_rows& changed) override {
    if (!reader_.is_open()) return false;
    shared_lock lock(lock_fd_);
    // Empty when the header no longer fits the file (a program may be
    // changing it).
    const vscreen::picture page = reader_.visible();
    if (page.width == 0) return false;
    // Still under the lock, so that the page and the generation belong to the same header.
    changed = tracker_.update(page, reader_.head().generation, out);
    return true;
  }

  bool in_startup_mode() override {
    return reader_.is_open() && same_mode(reader_.head().live, startup_);
  }

  // Leaves out untouched when no page was kept; session::finish relies on that and then saves the
  // picture it already has.
  bool before_last_mode_change(picture& out) override {
    shared_lock lock(lock_fd_);
    const vscreen::picture page = reader_.kept();
    if (page.width == 0) return false;
    out = from_page(page);
    return true;
  }

  bool cut_short() override { return reader_.cut_short(); }

 private:
  vscreen::reader reader_;
  page_tracker tracker_;
  vscreen::geometry startup_{};
  int lock_fd_ = -1;
};

}  // namespace

bool create_screen(const std::string& path, const std::string& mode, std::string& error) {
  vscreen::geometry g{};
  if (!mode.empty() && !vscreen::parse_mode(mode.c_str(), g)) {
    error = "bad mode " + mode + " (WIDTHxHEIGHTxBITS, BITS 8, 16, 24 or 32)";
    return false;
  }
  // A new screen takes the run-time's start-up mode from the environment.
  if (!mode.empty()) setenv("RT_VSCREEN_MODE", mode.c_str(), 1);
  // Opening is what creates the file; the descriptor is closed again at once, since reading goes
  // through open_screen.
  const int fd = rt::fb::open(path.c_str());
  if (fd < 0) {
    error = "cannot make the virtual screen " + path + ": " + std::strerror(errno);
    return false;
  }
  rt::fb::close(fd);
  return true;
}

std::unique_ptr<screen_source> open_screen(const std::string& path) {
  return std::make_unique<screen_file>(path);
}

}  // namespace viewer
