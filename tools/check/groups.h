// The groups that own the devices the run-time opens, and which of them
// the user is not in. Names come from /etc/group itself, so that a static
// program (as on the emulated machines) needs no name-service modules.
#pragma once

#include <sys/types.h>

#include <map>
#include <set>
#include <string>

namespace check {

class group_needs {
 public:
  // The device at path refused the user: its group is one the user lacks.
  void refused(const std::string& path);
  // "video (/dev/fb0), input (/dev/input/event1, /dev/input/mice)"; empty
  // when no device refused.
  std::string lacking() const;
  // The names of the lacking groups joined by commas, for usermod -aG.
  std::string names() const;

 private:
  std::map<gid_t, std::set<std::string>> devices_;
};

// The group's name in /etc/group, or its number.
std::string group_name(gid_t gid);

}  // namespace check
