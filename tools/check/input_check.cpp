// The keyboards and the mouse as the start-up opens them: every event
// device of the input folder, a keyboard when its capabilities hold every
// letter key (the run-time's own test), and the mouse device.
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "checks.h"
#include "platform/device_open.h"
#include "platform/keyboard_device.h"
#include "platform/paths.h"

namespace check {
namespace {

// The name the device gives itself, in brackets, or nothing.
std::string device_name(int fd) {
  // Zero-filled and offered to the device one byte short, so the name ends in a zero byte even
  // when the device's own is longer.
  char name[128] = {};
  if (ioctl(fd, EVIOCGNAME(sizeof name - 1), name) < 0 || !name[0]) return "";
  return std::string(" (") + name + ")";
}

// Has to be called right after the failed open: it reads errno first, because the stat inside
// refused may change it. Only the two permission errors are passed on, so a missing device adds no
// group.
std::string opened_or_why(const std::string& path, group_needs& groups) {
  const int error = errno;
  if (error == EACCES || error == EPERM) groups.refused(path);
  return std::strerror(error);
}

}  // namespace

void check_input(report& r, group_needs& groups) {
  const char* named = std::getenv("RT_KEYBOARD");
  // An empty RT_KEYBOARD counts as unset. A named device is reported without the capability test
  // that the folder's devices go through.
  if (named && *named) {
    const int fd = rt::open_device(named, O_RDONLY);
    r.found("keyboards", std::string(named) + " (RT_KEYBOARD): " +
                             (fd >= 0 ? "the one read" : opened_or_why(named, groups)));
    if (fd >= 0) close(fd);
  } else {
    int keyboards = 0;
    bool refused = false;
    for (const std::string& path : rt::event_device_paths()) {
      const int fd = rt::open_device(path.c_str(), O_RDONLY);
      if (fd < 0) {
        r.found("input " + path, "cannot open: " + opened_or_why(path, groups));
        refused = true;
        continue;
      }
      const bool keyboard = rt::is_keyboard(fd);
      keyboards += keyboard;
      r.found("input " + path + device_name(fd),
              keyboard ? "a keyboard" : "no keyboard: it lacks letter keys");
      close(fd);
    }
    r.found("keyboards", std::to_string(keyboards) + " found in " + rt::input_folder());
    // One keyboard is enough, so refused devices bring no advice here once one is found, though
    // their groups still reach check_groups. With none found, a refused device may be the
    // keyboard, so joining the group is advised before plugging one in.
    if (keyboards == 0) {
      r.to_do(refused ? "join the group input (see groups) and log in again"
                      : "plug in a keyboard: without one intr93 reports no key held");
    }
  }
  const char* mouse = rt::mouse_path();
  const int fd = open(mouse, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    r.found("mouse", std::string(mouse) + ": opens; intr86 and intr87 read it");
    close(fd);
    return;
  }
  // Kept because opened_or_why makes calls that may change errno, and the choice between advice
  // and note below depends on it.
  const int error = errno;
  r.found("mouse", std::string(mouse) + ": " + opened_or_why(mouse, groups));
  if (error == EACCES || error == EPERM)
    r.to_do("join the group input (see groups) and log in again");
  else
    r.note("without a mouse intr86 and intr87 report no movement");
}

}  // namespace check
