// One run of a program on a virtual screen: makes the screen, the mouse
// FIFO and the keyboard state file, starts the program, relays the user's
// terminal, shows and records the screen until the program ends, and gives
// back its exit status.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "child_process.h"
#include "gif_recorder.h"
#include "options.h"
#include "output.h"
#include "output_choice.h"
#include "picture.h"
#include "program_input.h"
#include "screen_source.h"
#include "session_files.h"
#include "user_terminal.h"

namespace viewer {

class session {
 public:
  explicit session(const options& o);
  ~session();
  session(const session&) = delete;
  session& operator=(const session&) = delete;

  // Makes the files and the screen, opens the output, takes the user's
  // terminal and starts the program; false, with the reason on standard
  // error, when any of it fails.
  bool start();
  // Waits for the program's output, the user's input or the next picture
  // and passes each on; false once the program has ended.
  bool step();
  // Shows what the program wrote and drew last, gives the terminal back,
  // writes the recording and the picture asked for; the program's exit
  // status, or 2 when another program cut the screen short.
  int finish();

 private:
  void next_picture();  // the picture, the screen's state and the status line
  void refresh();       // shows and records what changed
  void record();

  const options& o_;
  // Made by start, in this order (and so ended in the reverse one).
  session_files files_;
  std::unique_ptr<screen_source> source_;
  output_kind shown_on_ = output_kind::none;
  std::unique_ptr<output> out_;
  std::optional<user_terminal> terminal_;
  std::optional<child_process> child_;
  std::optional<program_input> input_;
  std::unique_ptr<gif_recorder> recorder_;

  bool windowed_ = false;
  int columns_ = 80, rows_ = 24;
  int frame_ms_ = 0;
  std::string state_;  // the status line shown
  picture shown_, startup_picture_;
  changed_rows changed_;
  bool left_startup_mode_ = false;
  bool user_input_open_ = false;
  int64_t next_frame_ = 0, last_change_ = 0, next_watch_ = 0;
  bool waits_for_key_ = false;
  std::optional<int> status_;
  std::optional<int64_t> hung_up_at_;
  bool closing_ = false;
  bool cut_ = false;
};

// The program's exit status, or 2 (with a message on standard error) when
// the viewer could not start it.
int run_session(const options& o);

}  // namespace viewer
