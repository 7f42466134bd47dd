// The program under view: started under a pseudo-terminal of its own with
// extra environment entries; its console is the master side.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace viewer {

class child_process {
 public:
  // Starts argv[0] (searched in PATH) with env entries "NAME=value" added
  // to the viewer's own environment. Its standard input is the console,
  // or descriptor input when that is not -1. started() is false when it
  // failed.
  child_process(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                int columns, int rows, int input = -1);
  ~child_process();
  child_process(const child_process&) = delete;
  child_process& operator=(const child_process&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int console() const { return master_; }  // read what it writes, write what it reads
  void resize(int columns, int rows);
  // The exit status once it has ended (128 + signal number when killed).
  std::optional<int> poll_exit();
  // Asks the whole process group to end (as a closed terminal would).
  void hang_up();
  // Ends the whole process group at once.
  void kill_all();

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::optional<int> status_;
};

}  // namespace viewer
