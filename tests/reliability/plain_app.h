// Runs a test application without a terminal: standard input and output
// are whatever the test makes of them (a pipe with bytes, a pipe whose
// reader is gone, a closed descriptor), standard error goes to /dev/null.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "harness/pty_app.h"

namespace reliability_test {

// With bytes, the program reads the typed text and then end of input. With closed, descriptor 0 is
// free, so the next descriptor the program opens takes that number.
enum class input { bytes, closed };
enum class output { captured, reader_gone, closed };

struct plain_end {
  rt_test::ending end;
  std::string output;  // what reached a captured standard output
};

inline plain_end run_plain(const std::string& app, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, input in, const std::string& typed,
                           output out) {
  int in_pipe[2], out_pipe[2];
  if (pipe2(in_pipe, O_CLOEXEC) != 0 || pipe2(out_pipe, O_CLOEXEC) != 0) std::abort();
  std::vector<std::string> words;
  std::istringstream emulator(std::getenv("RT_TEST_EMULATOR") ? std::getenv("RT_TEST_EMULATOR")
                                                              : "");
  for (std::string w; emulator >> w;) words.push_back(w);
  words.push_back(rt_test::app_path(app));
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> settings = env;
  // The typed bytes are waiting before the program starts.
  if (write(in_pipe[1], typed.data(), typed.size()) != static_cast<ssize_t>(typed.size()))
    std::abort();
  close(in_pipe[1]);

  const pid_t pid = fork();
  if (pid < 0) std::abort();
  // A group of its own: a run past its deadline ends with every process it
  // made, so that none keeps the output pipe open and the last read ends.
  if (pid == 0) {
    setpgid(0, 0);
    for (auto& s : settings) putenv(s.data());
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(null);
    if (in == input::bytes) {
      dup2(in_pipe[0], 0);
    } else {
      close(0);
    }
    if (out == output::closed) {
      close(1);
    } else {
      dup2(out_pipe[1], 1);
    }
    for (int fd : {in_pipe[0], out_pipe[0], out_pipe[1]}) close(fd);
    signal(SIGCHLD, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  setpgid(pid, pid);
  close(in_pipe[0]);
  close(out_pipe[1]);
  if (out != output::captured) close(out_pipe[0]);

  plain_end result;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  for (;;) {
    if (out == output::captured) {
      pollfd p{out_pipe[0], POLLIN, 0};
      if (poll(&p, 1, 20) > 0) {
        char buffer[4096];
        const ssize_t n = read(out_pipe[0], buffer, sizeof buffer);
        if (n > 0) result.output.append(buffer, static_cast<size_t>(n));
      }
    } else {
      usleep(10000);
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
  }
  if (out == output::captured) {
    char buffer[4096];
    for (ssize_t n; (n = read(out_pipe[0], buffer, sizeof buffer)) > 0;)
      result.output.append(buffer, static_cast<size_t>(n));
    close(out_pipe[0]);
  }
  if (WIFEXITED(status)) {
    result.end.exited = true;
    result.end.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.end.signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace reliability_test
