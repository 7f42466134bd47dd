/*
 * Runs a program on a pseudo-terminal of its own and gathers what it prints in output_. The
 * constructor opens both ends and starts the child on the slave side; the parent writes and reads
 * through the master. Nothing reads in the background: output_ grows only while wait_for, drain or
 * wait_exit calls read_some. wait_exit reaps the child and keeps its ending for later calls, and
 * the destructor kills and reaps a child still unreaped.
 */
#include "harness/pty_app.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace rt_test {
namespace {

std::vector<std::string> split_words(const char* text) {
  std::vector<std::string> words;
  if (!text) return words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::vector<std::string> merged_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    // Whole names are compared, and an inherited entry that extra names is dropped, since getenv
    // takes the first match. With extra "TERM=dumb", an inherited "TERM=xterm" goes, but
    // "TERMINFO=x" stays.
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const auto& x : extra)
      if (x.substr(0, x.find('=')) == name) replaced = true;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers lead into strings, which must stay alive and unchanged until exec; the null marks
// the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (auto& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

std::string app_path(const std::string& name) { return std::string(RT_APP_DIR) + "/" + name; }

// The command that runs path with args: under emulation the emulator is
// put in front, after the words of prefix, which run natively.
std::vector<std::string> command(std::vector<std::string> prefix, const std::string& path,
                                 const std::vector<std::string>& args) {
  const std::vector<std::string> emulator = split_words(std::getenv("RT_TEST_EMULATOR"));
  prefix.insert(prefix.end(), emulator.begin(), emulator.end());
  prefix.push_back(path);
  prefix.insert(prefix.end(), args.begin(), args.end());
  return prefix;
}

pty_app::pty_app(const std::string& path, const std::vector<std::string>& args,
                 const std::vector<std::string>& env)
    : pty_app(command({}, path, args), env) {}

// setpriv is the machine's own program: it starts the emulator, which runs
// path, so that the user's rights are nobody's under emulation too.
pty_app::pty_app(as_nobody_t, const std::string& path, const std::vector<std::string>& args,
                 const std::vector<std::string>& env)
    : pty_app(command({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"},
                      path, args),
              env) {}

pty_app::pty_app(std::vector<std::string> argv, const std::vector<std::string>& env) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal");
  const char* slave_name = ptsname(master_);
  // Stays open in the parent, so that terminal() works after the child has gone and the child's
  // exit does not hang up the master.
  slave_ = open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open the terminal's slave side");
  winsize size{24, 80, 0, 0};
  ioctl(slave_, TIOCSWINSZ, &size);
  tcgetattr(slave_, &initial_);

  std::vector<std::string> envv = merged_environment(env);
  std::vector<char*> argp = pointers(argv);
  std::vector<char*> envp = pointers(envv);
  std::string slave_path = slave_name;

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // A new session has no controlling terminal, and only its leader can take one, so this must
    // come before TIOCSCTTY.
    setsid();
    int tty = open(slave_path.c_str(), O_RDWR);
    ioctl(tty, TIOCSCTTY, 0);
    dup2(tty, 0);
    dup2(tty, 1);
    dup2(tty, 2);
    if (tty > 2) close(tty);
    // An ignored signal would stay ignored across exec.
    signal(SIGCHLD, SIG_DFL);
    execvpe(argp[0], argp.data(), envp.data());
    // Leaves without the parent's exit handlers or copied stdio buffers; wait_exit then reports
    // status 127.
    _exit(127);
  }
}

pty_app::~pty_app() {
  // Once reaped, the pid may belong to another process, so it must not be signalled.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
}

void pty_app::send(std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

bool pty_app::read_some(int timeout_ms) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0 || !(p.revents & POLLIN)) return false;
  char buffer[4096];
  ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<size_t>(n));
  return true;
}

// Searches all output so far, so a needle split between two reads is found, and one read earlier
// matches at once.
bool pty_app::wait_for(std::string_view needle, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (output_.find(needle) == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    read_some(static_cast<int>(std::min<long>(left.count(), 50)));
  }
  return true;
}

// The quiet time starts anew after each piece read.
void pty_app::drain(std::chrono::milliseconds quiet) {
  while (read_some(static_cast<int>(quiet.count()))) {
  }
}

ending pty_app::wait_exit(std::chrono::milliseconds timeout) {
  if (reaped_) return ending_;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    // Reading goes on during the wait: a child blocked on a full terminal buffer would never exit.
    read_some(20);
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) break;
    // A child killed here ends with exited unset and signal SIGKILL.
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
  }
  reaped_ = true;
  // The last output can still lie in the terminal after the child is reaped.
  drain(50ms);
  if (WIFEXITED(status)) {
    ending_.exited = true;
    ending_.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    ending_.signal = WTERMSIG(status);
  }
  return ending_;
}

termios pty_app::terminal() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

bool same_terminal(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace rt_test
