// What the status line reads about a process from /proc.
#include "program_watch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

// Polls until done() holds or a generous deadline passes.
template <typename Check>
bool eventually(Check done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A child process doing one thing until it is killed, with its own
// children: it leads a process group of its own.
class child {
 public:
  template <typename Body>
  explicit child(Body body) {
    if (pipe(input_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      dup2(input_[0], 0);
      body();
      _exit(0);
    }
  }
  ~child() {
    if (pid_ > 0) setpgid(pid_, pid_), kill(-pid_, SIGKILL), waitpid(pid_, nullptr, 0);
    close(input_[0]);
    close(input_[1]);
  }
  pid_t pid() const { return pid_; }

 private:
  int input_[2] = {-1, -1};
  pid_t pid_ = -1;
};

// Under a user-mode emulator (qemu-arm) /proc shows the host's system
// calls, numbered the host's way: reading our own entry shows a read.
bool proc_shows_our_calls() {
  std::ifstream self("/proc/self/syscall");
  long number = -1;
  return self >> number && number == SYS_read;
}

TEST(ProgramWatch, ReadingItsInputAndHavingChildren) {
  if (!proc_shows_our_calls()) GTEST_SKIP() << "/proc shows another machine's system calls";
  child reader([] {
    char c;
    (void)!read(0, &c, 1);  // nothing ever comes
  });
  child sleeper([] { pause(); });
  child parent([] {
    if (fork() == 0) pause();
    pause();
  });
  EXPECT_TRUE(eventually([&] { return viewer::reads_its_input(reader.pid()); }));
  EXPECT_TRUE(eventually([&] { return viewer::has_children(parent.pid()); }));
  EXPECT_FALSE(viewer::reads_its_input(sleeper.pid()));
  EXPECT_FALSE(viewer::has_children(reader.pid()));
  EXPECT_FALSE(viewer::reads_its_input(-1));
  EXPECT_FALSE(viewer::has_children(-1));
}

}  // namespace
