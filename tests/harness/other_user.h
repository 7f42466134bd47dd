// A second user for the tests of what root does in folders that another
// user controls: "rt-test-other", made with useradd when the test runs as
// root and the user is missing. why_not() tells why there is none.
#pragma once

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace rt_test {

class other_user {
 public:
  other_user() {
    if (geteuid() != 0) {
      why_ = "a second user needs root to make it and to act for it";
      return;
    }
    // Test programs running at once may each try to make it; one wins,
    // and every one finds it afterwards.
    if (!getpwnam(name)) {
      std::system(
          "useradd --system --no-create-home --shell /usr/sbin/nologin rt-test-other "
          ">/dev/null 2>&1");
    }
    const passwd* p = getpwnam(name);
    if (!p) {
      why_ = "no user rt-test-other, and useradd could not make one";
      return;
    }
    uid_ = p->pw_uid;
    gid_ = p->pw_gid;
  }

  bool there() const { return why_.empty(); }
  const std::string& why_not() const { return why_; }
  uid_t uid() const { return uid_; }
  gid_t gid() const { return gid_; }

  // Makes folder a shared one (mode 1777) and, where there is this user,
  // this user's, so that the links planted there are its own: the case in
  // which even fs.protected_symlinks lets root follow them. False when the
  // folder cannot be changed.
  bool share(const std::string& folder) const {
    if (chmod(folder.c_str(), 01777) != 0) return false;
    if (!there()) {
      std::printf("the links are this user's: %s\n", why_.c_str());
      return true;
    }
    return chown(folder.c_str(), uid_, gid_) == 0;
  }

 private:
  static constexpr const char* name = "rt-test-other";
  uid_t uid_ = 0;
  gid_t gid_ = 0;
  std::string why_;
};

}  // namespace rt_test
