#include "session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "child_process.h"
#include "framebuffer_output.h"
#include "gif_recorder.h"
#include "output_choice.h"
#include "output_file.h"
#include "platform/new_file.h"
#include "png_file.h"
#include "program_input.h"
#include "program_watch.h"
#include "screen_file.h"
#include "session_folder.h"
#include "status_row.h"
#include "terminal_output.h"
#include "user_terminal.h"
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

int fail(const std::string& message) {
  std::fprintf(stderr, "vscreen: %s\n", message.c_str());
  return 2;
}

// The files the program gets in place of its devices, in a folder of their
// own that goes away with the session.
class session_files {
 public:
  bool make(const std::string& screen) {
    if (!folder_.make()) return false;
    const std::string& folder = folder_.path();
    screen_ = screen.empty() ? folder + "/screen.vscreen" : screen;
    mouse_ = folder + "/mouse";
    keyboard_ = folder + "/keyboard";
    if (mkfifo(mouse_.c_str(), 0600) != 0) return false;
    // Read and write, so that writes never fail for want of a reader.
    mouse_fd_ = open(mouse_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    keyboard_fd_ = rt::create_new_file(keyboard_.c_str(), O_RDWR, 0600);
    return mouse_fd_ >= 0 && keyboard_fd_ >= 0;
  }
  ~session_files() {
    if (mouse_fd_ >= 0) close(mouse_fd_);
    if (keyboard_fd_ >= 0) close(keyboard_fd_);
  }
  const std::string& screen() const { return screen_; }
  std::vector<std::string> environment() const {
    return {"FRAMEBUFFER=" + screen_, "RT_MOUSE=" + mouse_, "RT_KEYBOARD=" + keyboard_};
  }
  int mouse_fd() const { return mouse_fd_; }
  int keyboard_fd() const { return keyboard_fd_; }

 private:
  session_folder folder_;  // removed with everything in it, after the descriptors
  std::string screen_, mouse_, keyboard_;
  int mouse_fd_ = -1, keyboard_fd_ = -1;
};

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

int run_session(const options& o) {
  // The outputs are checked before anything is made or removed: a run
  // whose pictures cannot be kept does not start.
  for (const std::string& path : {o.record, o.png}) {
    std::string why;
    if (!path.empty() && !can_write(path, why)) return fail(why);
  }
  session_files files;
  if (!files.make(o.screen)) return fail("cannot make the session's files in /tmp");
  unlink(files.screen().c_str());  // a fresh screen every run
  std::string error;
  if (!create_screen(files.screen(), o.mode, error)) return fail(error);
  std::unique_ptr<screen_source> source = open_screen(files.screen());

  output_kind shown_on = output_kind::none;
  std::unique_ptr<output> out = make_output(o, "vscreen: " + o.program[0], shown_on, error);
  if (!out) return fail(error);
  const bool windowed = shown_on == output_kind::window;
  std::string state = program_state(false, false, o.keys);
  out->state(state);
  catch_signals();
  user_terminal terminal;
  int columns = 80, rows = 24;
  user_terminal::size(columns, rows);
  // Input that is no terminal (a file, a pipe, /dev/null) is the program's
  // own, so that it ends there as it would without the viewer; with a
  // window, whose keys go to the program's console, the viewer relays it.
  const bool input_handed_on = !isatty(0) && !windowed;
  child_process child(o.program, files.environment(), columns, rows, input_handed_on ? 0 : -1);
  if (!child.started()) return fail("cannot start " + o.program[0]);
  // A write past the file-size limit (ulimit -f) fails with EFBIG instead
  // of ending the viewer, which then says it cannot write; the program
  // started before this keeps the signal as it found it.
  signal(SIGXFSZ, SIG_IGN);
  program_input input(child.console(), files.mouse_fd(), files.keyboard_fd());

  const int frame_ms = 1000 / (o.fps ? o.fps : windowed ? 30 : 15);
  std::unique_ptr<gif_recorder> recorder;
  picture shown;
  changed_rows changed;
  source->visible(shown, changed);
  const picture startup_picture = shown;
  out->show(shown, changed_rows::all(shown.width, shown.height));
  bool left_startup_mode = false;
  bool user_input_open = !input_handed_on;
  int64_t next_frame = now_ms();
  int64_t last_change = now_ms();
  int64_t next_watch = now_ms();
  bool waits_for_key = false;
  std::optional<int> status;
  std::optional<int64_t> hung_up_at;
  bool closing = false;
  bool cut = false;

  // A recording holds the program's own pictures: from its first mode
  // change until it returns to the start-up mode (or, for a program that
  // keeps the start-up mode, from its first change of the picture on).
  auto record = [&] {
    const bool startup = source->in_startup_mode();
    left_startup_mode = left_startup_mode || !startup;
    if (o.record.empty() || (left_startup_mode ? startup : shown == startup_picture)) return;
    if (!recorder) {
      recorder = std::make_unique<gif_recorder>(o.record, shown.width, shown.height);
      if (!recorder->ok()) std::fprintf(stderr, "vscreen: cannot write %s\r\n", o.record.c_str());
    }
    recorder->add(shown, now_ms());
  };
  auto refresh = [&] {
    if (!source->visible(shown, changed) || !changed.any()) return;
    last_change = now_ms();
    out->show(shown, changed);
    record();
  };

  while (!status) {
    pollfd fds[3] = {{child.console(), POLLIN, 0},
                     {user_input_open ? 0 : -1, POLLIN, 0},
                     {out->input_fd(), POLLIN, 0}};
    const int wait = static_cast<int>(std::max<int64_t>(0, next_frame - now_ms()));
    poll(fds, 3, windowed && out->input_fd() < 0 ? std::min(wait, 10) : wait);
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
      relay(child.console(), [&](std::string_view b) { out->console(b); });
    if (fds[1].revents & (POLLIN | POLLHUP | POLLERR))
      user_input_open = relay(0, [&](std::string_view b) { input.type(b); });
    closing = !out->pump(input) || stop_requested || cut || closing;
    if (closing) {
      // Closed or stopped: hang up the program, and end it if it stays.
      if (!hung_up_at) {
        child.hang_up();
        hung_up_at = now_ms();
      } else if (now_ms() - *hung_up_at > hang_up_grace_ms) {
        child.kill_all();
      }
    }
    if (terminal_resized) {
      terminal_resized = 0;
      user_terminal::size(columns, rows);
      child.resize(columns, rows);
      out->resized(columns, rows);
    }
    if (now_ms() >= next_frame) {
      refresh();
      // Another program cut the screen short: the program's drawing now
      // faults, and there is nothing left to show.
      cut = cut || source->cut_short();
      // A Ctrl-C that ended the program leaves its screen up until a key.
      const bool ctrl_c_waits = input.ctrl_c_last() && !source->in_startup_mode();
      // A program whose one process sleeps in a read of its console waits
      // for a key: its own, or the run-time's at the end.
      if (now_ms() >= next_watch) {
        next_watch = now_ms() + watch_ms;
        waits_for_key = !has_children(child.pid()) && reads_its_input(child.pid());
      }
      if (std::string now = program_state(ctrl_c_waits, waits_for_key, o.keys); now != state) {
        state = now;
        out->state(state);
      }
      const bool still = now_ms() - last_change > still_after_ms;
      next_frame += still ? std::max(frame_ms, still_look_ms) : frame_ms;
      if (next_frame < now_ms()) next_frame = now_ms() + frame_ms;  // fell behind: skip
    }
    status = child.poll_exit();
  }
  // What the program wrote and drew last.
  char rest[4096];
  for (ssize_t n; (n = read(child.console(), rest, sizeof rest)) > 0;)
    out->console(std::string_view(rest, static_cast<size_t>(n)));
  refresh();
  const std::string ended = "ended with exit status " + std::to_string(*status);
  out->state(ended);
  out.reset();
  terminal.restore();
  // The terminal's own screen is back: say there how the program ended.
  if (cut)
    std::fprintf(stderr, "vscreen: %s was cut short by another program; %s %s\n",
                 files.screen().c_str(), o.program[0].c_str(), ended.c_str());
  else if (shown_on == output_kind::terminal)
    std::fprintf(stderr, "vscreen: %s %s\n", o.program[0].c_str(), ended.c_str());
  if (recorder && recorder->ok() && !recorder->finish(now_ms()))
    std::fprintf(stderr, "vscreen: cannot write %s\n", o.record.c_str());
  // A program that went back to its start-up mode leaves its last picture
  // in the copy kept at that change, also when it ran too briefly for the
  // viewer to see its mode.
  if (source->in_startup_mode()) source->before_last_mode_change(shown);
  if (!o.png.empty() && !write_png(shown, o.png))
    std::fprintf(stderr, "vscreen: cannot write %s\n", o.png.c_str());
  return cut ? 2 : *status;
}

}  // namespace viewer
