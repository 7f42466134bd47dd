/*
 * Runs a program on a new pseudo-terminal and holds the master side for the caller. The
 * constructor forks, poll_exit() reaps the child without blocking and keeps its status, and the
 * destructor hangs up and waits for a child not yet reaped. Once a status is stored no signal is
 * sent, because the system may have given the process id to another process.
 */
#include "child_process.h"

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace viewer {

child_process::child_process(const std::vector<std::string>& argv,
                             const std::vector<std::string>& env, int columns, int rows,
                             int input) {
  if (argv.empty()) return;
  winsize ws{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  // forkpty puts the console on descriptors 0 to 2: keep the input apart.
  const int kept_input = input >= 0 ? fcntl(input, F_DUPFD_CLOEXEC, 3) : -1;
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (kept_input >= 0 && pid_ != 0) close(kept_input);
  if (pid_ < 0) return;
  if (pid_ == 0) {
    // The copy made by dup2 does not inherit close-on-exec, so descriptor 0 survives execvp while
    // kept_input closes there.
    if (kept_input >= 0) dup2(kept_input, 0);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    std::fprintf(stderr, "vscreen: cannot run %s\r\n", args[0]);
    _exit(127);
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
}

child_process::~child_process() {
  if (pid_ > 0 && !status_) {
    hang_up();
    int raw = 0;
    waitpid(pid_, &raw, 0);
  }
  if (master_ >= 0) close(master_);
}

void child_process::resize(int columns, int rows) {
  winsize ws{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
  ioctl(master_, TIOCSWINSZ, &ws);
}

std::optional<int> child_process::poll_exit() {
  if (status_ || pid_ <= 0) return status_;
  int raw = 0;
  if (waitpid(pid_, &raw, WNOHANG) == pid_) {
    if (WIFEXITED(raw)) status_ = WEXITSTATUS(raw);
    // A child killed by SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(raw)) status_ = 128 + WTERMSIG(raw);
  }
  return status_;
}

void child_process::hang_up() {
  // forkpty makes the child a session leader, so its process group number equals pid_ and the
  // negated value signals the group.
  if (pid_ > 0 && !status_) kill(-pid_, SIGHUP);
}

void child_process::kill_all() {
  if (pid_ > 0 && !status_) kill(-pid_, SIGKILL);
}

}  // namespace viewer
