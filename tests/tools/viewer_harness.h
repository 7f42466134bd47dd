// What the viewer's process tests share: the viewer run
// on a test application under a pseudo-terminal, and a private X server.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "harness/pty_app.h"
#include "harness/temp_folder.h"

namespace tools_test {

// vscreen run OPTIONS -- APP, under a pseudo-terminal of its own.
inline std::unique_ptr<rt_test::pty_app> run_viewer(const std::vector<std::string>& options,
                                                    const std::string& app,
                                                    const std::vector<std::string>& env = {}) {
  std::vector<std::string> args = {"run"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("--");
  args.push_back(rt_test::app_path(app));
  return std::make_unique<rt_test::pty_app>(VSCREEN_PATH, args, env);
}

// Polls until done() holds or the deadline passes.
template <typename Check>
bool eventually(Check done, std::chrono::milliseconds deadline = std::chrono::seconds(15)) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// The session folder a running viewer holds open (and locked), or "".
inline std::string session_folder_of(pid_t viewer) {
  std::error_code error;
  const std::string fds = "/proc/" + std::to_string(viewer) + "/fd";
  for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    if (target.rfind("/tmp/vscreen-", 0) == 0 && target.find('/', 5) == std::string::npos)
      return target;
  }
  return "";
}

inline bool have_program(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// A private X server (Xvfb) on a display of its own choosing.
class x_server {
 public:
  x_server() {
    if (!have_program("Xvfb")) return;
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(pipe_fds[0]);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0), dup2(null, 1), dup2(null, 2);
      const std::string fd = std::to_string(pipe_fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipe_fds[1]);
    std::string number;
    char c;
    while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipe_fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~x_server() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  x_server(const x_server&) = delete;
  x_server& operator=(const x_server&) = delete;

  bool running() const { return !display_.empty(); }
  const std::string& display() const { return display_; }
  // Runs an X client command line with this display; its standard output.
  std::string run(const std::string& command) const {
    std::string out;
    if (FILE* p = popen(("DISPLAY=" + display_ + " " + command).c_str(), "r")) {
      char buffer[256];
      while (fgets(buffer, sizeof buffer, p)) out += buffer;
      pclose(p);
    }
    return out;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace tools_test
