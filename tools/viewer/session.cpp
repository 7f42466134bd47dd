#include "session.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>

#include "framebuffer_output.h"
#include "output_file.h"
#include "png_file.h"
#include "program_watch.h"
#include "screen_file.h"
#include "status_row.h"
#include "terminal_output.h"
#include "window.h"

namespace viewer {
namespace {

constexpr int64_t hang_up_grace_ms = 3000;
// A picture that stayed the same this long is looked at only every
// still_look_ms, until it changes again: a still screen costs next to
// nothing, and its first change shows within a tenth of a second.
constexpr int64_t still_after_ms = 1000;
constexpr int still_look_ms = 100;
// How often the status line looks at what the program does.
constexpr int watch_ms = 250;

volatile sig_atomic_t stop_requested = 0;
volatile sig_atomic_t terminal_resized = 0;

void on_stop(int) { stop_requested = 1; }
void on_resize(int) { terminal_resized = 1; }

void catch_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_stop;
  for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) sigaction(s, &sa, nullptr);
  sa.sa_handler = on_resize;
  sigaction(SIGWINCH, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Says why the session cannot start.
bool refuse(const std::string& message) {
  std::fprintf(stderr, "vscreen: %s\n", message.c_str());
  return false;
}

const char* output_name(output_kind kind) {
  switch (kind) {
    case output_kind::window:
      return "a window";
    case output_kind::framebuffer:
      return "the framebuffer";
    case output_kind::terminal:
      return "the terminal";
    default:
      return "nothing";
  }
}

// An output of one kind, or null with the reason in why.
std::unique_ptr<output> open_output(output_kind kind, const options& o, const std::string& title,
                                    std::string& why) {
  int columns = 80, rows = 24;
  user_terminal::size(columns, rows);
  switch (kind) {
    case output_kind::window:
      return open_window(title, o.zoom, why);
    case output_kind::terminal:
      return std::make_unique<terminal_output>(columns, rows);
    case output_kind::framebuffer:
      if (auto f = framebuffer_output::open(o.framebuffer_device)) return f;
      why = "cannot use the framebuffer " + o.framebuffer_device;
      return nullptr;
    case output_kind::none:
    case output_kind::automatic:
      break;
  }
  return std::make_unique<null_output>();
}

// The output asked for, or for auto the first of its choices that opens;
// each one passed over is told in one line, before the next one takes the
// terminal. shown_on tells which kind opened.
std::unique_ptr<output> make_output(const options& o, const std::string& title,
                                    output_kind& shown_on, std::string& error) {
  const std::vector<output_kind> kinds =
      o.output == output_kind::automatic
          ? automatic_outputs(look_around(o.framebuffer_device), window_built)
          : std::vector<output_kind>{o.output};
  for (size_t i = 0; i < kinds.size(); ++i) {
    std::string why;
    if (auto out = open_output(kinds[i], o, title, why)) {
      shown_on = kinds[i];
      return out;
    }
    if (i + 1 == kinds.size()) {
      error = why;
      return nullptr;
    }
    std::fprintf(stderr, "vscreen: %s; showing %s instead\n", why.c_str(),
                 output_name(kinds[i + 1]));
  }
  return nullptr;
}

// Copies what is waiting on from to the sink; false at its end.
template <typename Sink>
bool relay(int from, Sink sink) {
  char buffer[4096];
  const ssize_t n = read(from, buffer, sizeof buffer);
  if (n > 0) sink(std::string_view(buffer, static_cast<size_t>(n)));
  return n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
}

}  // namespace

session::session(const options& o) : o_(o) {}

session::~session() = default;

bool session::start() {
  // The outputs are checked before anything is made or removed: a run
  // whose pictures cannot be kept does not start.
  for (const std::string& path : {o_.record, o_.png}) {
    std::string why;
    if (!path.empty() && !can_write(path, why)) return refuse(why);
  }
  if (!files_.make(o_.screen)) return refuse("cannot make the session's files in /tmp");
  unlink(files_.screen().c_str());  // a fresh screen every run
  std::string error;
  if (!create_screen(files_.screen(), o_.mode, error)) return refuse(error);
  source_ = open_screen(files_.screen());

  out_ = make_output(o_, "vscreen: " + o_.program[0], shown_on_, error);
  if (!out_) return refuse(error);
  windowed_ = shown_on_ == output_kind::window;
  state_ = program_state(false, false, o_.keys);
  out_->state(state_);
  catch_signals();
  terminal_.emplace();
  user_terminal::size(columns_, rows_);
  // Input that is no terminal (a file, a pipe, /dev/null) is the program's
  // own, so that it ends there as it would without the viewer; with a
  // window, whose keys go to the program's console, the viewer relays it.
  const bool input_handed_on = !isatty(0) && !windowed_;
  child_.emplace(o_.program, files_.environment(), columns_, rows_, input_handed_on ? 0 : -1);
  if (!child_->started()) return refuse("cannot start " + o_.program[0]);
  // A write past the file-size limit (ulimit -f) fails with EFBIG instead
  // of ending the viewer, which then says it cannot write; the program
  // started before this keeps the signal as it found it.
  signal(SIGXFSZ, SIG_IGN);
  input_.emplace(child_->console(), files_.mouse_fd(), files_.keyboard_fd());

  frame_ms_ = 1000 / (o_.fps ? o_.fps : windowed_ ? 30 : 15);
  source_->visible(shown_, changed_);
  startup_picture_ = shown_;
  out_->show(shown_, changed_rows::all(shown_.width, shown_.height));
  user_input_open_ = !input_handed_on;
  next_frame_ = last_change_ = next_watch_ = now_ms();
  return true;
}

// A recording holds the program's own pictures: from its first mode
// change until it returns to the start-up mode (or, for a program that
// keeps the start-up mode, from its first change of the picture on).
void session::record() {
  const bool startup = source_->in_startup_mode();
  left_startup_mode_ = left_startup_mode_ || !startup;
  if (o_.record.empty() || (left_startup_mode_ ? startup : shown_ == startup_picture_)) return;
  if (!recorder_) {
    recorder_ = std::make_unique<gif_recorder>(o_.record, shown_.width, shown_.height);
    if (!recorder_->ok()) std::fprintf(stderr, "vscreen: cannot write %s\r\n", o_.record.c_str());
  }
  recorder_->add(shown_, now_ms());
}

void session::refresh() {
  if (!source_->visible(shown_, changed_) || !changed_.any()) return;
  last_change_ = now_ms();
  out_->show(shown_, changed_);
  record();
}

bool session::step() {
  pollfd fds[3] = {{child_->console(), POLLIN, 0},
                   {user_input_open_ ? 0 : -1, POLLIN, 0},
                   {out_->input_fd(), POLLIN, 0}};
  const int wait = static_cast<int>(std::max<int64_t>(0, next_frame_ - now_ms()));
  poll(fds, 3, windowed_ && out_->input_fd() < 0 ? std::min(wait, 10) : wait);
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
    relay(child_->console(), [&](std::string_view b) { out_->console(b); });
  if (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
    user_input_open_ = relay(0, [&](std::string_view b) { input_->type(b); });
  closing_ = !out_->pump(*input_) || stop_requested || cut_ || closing_;
  if (closing_) {
    // Closed or stopped: hang up the program, and end it if it stays.
    if (!hung_up_at_) {
      child_->hang_up();
      hung_up_at_ = now_ms();
    } else if (now_ms() - *hung_up_at_ > hang_up_grace_ms) {
      child_->kill_all();
    }
  }
  if (terminal_resized) {
    terminal_resized = 0;
    user_terminal::size(columns_, rows_);
    child_->resize(columns_, rows_);
    out_->resized(columns_, rows_);
  }
  if (now_ms() >= next_frame_) next_picture();
  status_ = child_->poll_exit();
  return !status_;
}

void session::next_picture() {
  refresh();
  // Another program cut the screen short: the program's drawing now
  // faults, and there is nothing left to show.
  cut_ = cut_ || source_->cut_short();
  // A Ctrl-C that ended the program leaves its screen up until a key.
  const bool ctrl_c_waits = input_->ctrl_c_last() && !source_->in_startup_mode();
  // A program whose one process sleeps in a read of its console waits
  // for a key: its own, or the run-time's at the end.
  if (now_ms() >= next_watch_) {
    next_watch_ = now_ms() + watch_ms;
    waits_for_key_ = !has_children(child_->pid()) && reads_its_input(child_->pid());
  }
  if (std::string now = program_state(ctrl_c_waits, waits_for_key_, o_.keys); now != state_) {
    state_ = now;
    out_->state(state_);
  }
  const bool still = now_ms() - last_change_ > still_after_ms;
  next_frame_ += still ? std::max(frame_ms_, still_look_ms) : frame_ms_;
  if (next_frame_ < now_ms()) next_frame_ = now_ms() + frame_ms_;  // fell behind: skip
}

int session::finish() {
  // What the program wrote and drew last.
  char rest[4096];
  for (ssize_t n; (n = read(child_->console(), rest, sizeof rest)) > 0;)
    out_->console(std::string_view(rest, static_cast<size_t>(n)));
  refresh();
  const std::string ended = "ended with exit status " + std::to_string(*status_);
  out_->state(ended);
  out_.reset();
  terminal_->restore();
  // The terminal's own screen is back: say there how the program ended.
  if (cut_)
    std::fprintf(stderr, "vscreen: %s was cut short by another program; %s %s\n",
                 files_.screen().c_str(), o_.program[0].c_str(), ended.c_str());
  else if (shown_on_ == output_kind::terminal)
    std::fprintf(stderr, "vscreen: %s %s\n", o_.program[0].c_str(), ended.c_str());
  if (recorder_ && recorder_->ok() && !recorder_->finish(now_ms()))
    std::fprintf(stderr, "vscreen: cannot write %s\n", o_.record.c_str());
  // A program that went back to its start-up mode leaves its last picture
  // in the copy kept at that change, also when it ran too briefly for the
  // viewer to see its mode.
  if (source_->in_startup_mode()) source_->before_last_mode_change(shown_);
  if (!o_.png.empty() && !write_png(shown_, o_.png))
    std::fprintf(stderr, "vscreen: cannot write %s\n", o_.png.c_str());
  return cut_ ? 2 : *status_;
}

int run_session(const options& o) {
  session s(o);
  if (!s.start()) return 2;
  while (s.step()) {
  }
  return s.finish();
}

}  // namespace viewer
