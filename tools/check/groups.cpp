/*
 * Turns the devices that refused the user into a list of groups to join. The screen and input
 * checks call refused, which files each path under the gid that owns it. check_groups reads what
 * they gathered, so it has to run after them.
 */
#include "groups.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "checks.h"

namespace check {

std::string group_name(gid_t gid) {
  std::ifstream groups("/etc/group");
  // name:password:gid:members
  for (std::string line; std::getline(groups, line);) {
    // For "video:x:44:pi" name_end is 5 and gid_at is 7, so the text compared below is substr(8,
    // 2), "44". A line with fewer than two colons is skipped.
    const size_t name_end = line.find(':');
    const size_t gid_at = line.find(':', name_end == std::string::npos ? 0 : name_end + 1);
    if (name_end == std::string::npos || gid_at == std::string::npos) continue;
    const size_t gid_end = line.find(':', gid_at + 1);
    if (line.substr(gid_at + 1, gid_end - gid_at - 1) == std::to_string(gid))
      return line.substr(0, name_end);
  }
  return std::to_string(gid);
}

void group_needs::refused(const std::string& path) {
  struct stat st {};
  // stat needs no read permission on the device itself, so the owning group can be learned after a
  // refused open. A path that cannot be examined is left out.
  if (stat(path.c_str(), &st) == 0) devices_[st.st_gid].insert(path);
}

std::string group_needs::lacking() const {
  std::string text;
  for (const auto& [gid, paths] : devices_) {
    if (!text.empty()) text += ", ";
    text += group_name(gid) + " (";
    bool first = true;
    for (const std::string& path : paths) {
      text += (first ? "" : ", ") + path;
      first = false;
    }
    text += ")";
  }
  return text;
}

std::string group_needs::names() const {
  std::string text;
  for (const auto& entry : devices_) text += (text.empty() ? "" : ",") + group_name(entry.first);
  return text;
}

void check_groups(report& r, const group_needs& groups) {
  if (geteuid() == 0) {
    r.found("groups", "running as root: every device opens");
    return;
  }
  const std::string lacking = groups.lacking();
  if (lacking.empty()) {
    r.found("groups", "none lacking: no device refused the user");
    return;
  }
  r.found("groups", "the user lacks " + lacking);
  r.to_do("sudo usermod -aG " + groups.names() + " $USER, then log in again");
}

}  // namespace check
