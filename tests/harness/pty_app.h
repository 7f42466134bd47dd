// Runs a test application under a pseudo-terminal of its own: start it with
// arguments and environment, type bytes at it, read what it writes with a
// deadline, collect its exit status and read the terminal settings it left.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace rt_test {

using namespace std::chrono_literals;

// Full path of a test application built by rt_add_app.
std::string app_path(const std::string& name);

// How a process ended: its exit status, or the signal that killed it.
struct ending {
  bool exited = false;
  int status = -1;  // exit status when exited
  int signal = 0;   // terminating signal otherwise
};

// Asks pty_app to run the application as the user nobody (through
// setpriv): root's tests of what a user may not open.
struct as_nobody_t {};
inline constexpr as_nobody_t as_nobody{};

class pty_app {
 public:
  // env entries are "NAME=value" and are added to (or replace) the
  // test's own environment. Under emulation the emulator is put in front.
  explicit pty_app(const std::string& path, const std::vector<std::string>& args = {},
                   const std::vector<std::string>& env = {});
  pty_app(as_nobody_t, const std::string& path, const std::vector<std::string>& args = {},
          const std::vector<std::string>& env = {});
  ~pty_app();
  pty_app(const pty_app&) = delete;
  pty_app& operator=(const pty_app&) = delete;

  void send(std::string_view bytes);
  // Reads until the output holds needle; false when the deadline passed.
  bool wait_for(std::string_view needle, std::chrono::milliseconds timeout = 20s);
  // Reads whatever arrives within the given time.
  void drain(std::chrono::milliseconds quiet = 100ms);
  // Everything the application wrote so far.
  const std::string& output() const { return output_; }
  // Waits for the end (killing the process after the timeout) and reads
  // the rest of the output.
  ending wait_exit(std::chrono::milliseconds timeout = 60s);

  // Terminal settings now, and as they were before the application ran.
  termios terminal() const;
  const termios& initial_terminal() const { return initial_; }
  pid_t pid() const { return pid_; }

 private:
  pty_app(std::vector<std::string> argv, const std::vector<std::string>& env);
  bool read_some(int timeout_ms);

  int master_ = -1;
  int slave_ = -1;  // kept open so that output can be read after the end
  pid_t pid_ = -1;
  bool reaped_ = false;
  ending ending_{};
  termios initial_{};
  std::string output_;
};

// Compares the fields of two terminal settings that a program may change.
bool same_terminal(const termios& a, const termios& b);

}  // namespace rt_test
