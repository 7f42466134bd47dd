// A test application that leaves in one of the ways a run can end, after
// it has changed the video mode: argv[1] names the way. "ready;" shows
// that the mode is set and the terminal raw.
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/core.h"
#include "core/fatal_signals.h"
#include "runtime.h"

namespace {

void say(const std::string& s) { rt::text(s.c_str()); }

bool is(const char* name) { return dseg.argc > 1 && std::strcmp(dseg.argv[1], name) == 0; }

// Recurses through procedure frames until the guard after the heap stops it.
int32_t deeper(int32_t n) {
  rt::activation<1, 64> frame(n);
  return frame[0] == 0 ? 0 : deeper(n + 1) + 1;
}

void write_now(const char* s) {
  if (write(1, s, std::strlen(s)) < 0) {
    // the test reads it, or sees it missing
  }
}

// Runs in the fatal path in place of the screen's restorer: tells whether
// the terminal is already back in its line mode, lets another fatal
// signal come (as systemd sends SIGHUP after SIGTERM), then restores.
rt::screen_restorer screen_restorer = nullptr;
void restore_after_a_second_signal() {
  termios now{};
  ioctl(0, TCGETS, &now);
  write_now((now.c_lflag & ICANON) ? "terminal first;" : "screen first;");
  kill(getpid(), SIGHUP);
  kill(getpid(), SIGINT);
  kill(getpid(), SIGSEGV);  // sent, not a fault
  screen_restorer();
  write_now("screen restored;");
}

}  // namespace

extern "C" int32_t progrm() {
  if (is("text")) {
    // Stays in the start-up mode and reads keys until a signal ends it.
    say("ready;");
    for (;;) intr7(1);
  }
  intr45(0x101);  // 640 x 480, 8 bits: the start-up mode is something else
  say("ready;");
  if (is("return")) return 5;
  if (is("mode3")) {
    // Back to the start-up mode itself: the shutdown then has none to restore.
    intr45(3);
    say(dseg.framebuf ? "back;" : "back, nothing mapped;");
    return 5;
  }
  if (is("exit")) intr16(300);
  if (is("fatal")) {
    rt::error(2);
    say("not reached");
  }
  if (is("keys")) {
    // Reads keys until Ctrl-C ends the run, or until a signal does.
    for (;;) intr7(1);
  }
  if (is("draws")) {
    // Draws a pixel after every key (the test may cut the screen short).
    for (;;) {
      intr7(1);
      intr41(1, 1, 3);
    }
  }
  if (is("overrun")) {
    intr7(1);  // the test sees the mode and the raw terminal meanwhile
    intr3(intr18() - 4096);
    deeper(1);
    say("not reached");
  }
  if (is("nested")) {
    screen_restorer = rt::set_screen_restorer(restore_after_a_second_signal);
    say("armed;");
    for (;;) intr7(1);
  }
  if (is("leave")) {
    // The process that owns the terminal ends through intr106.
    intr7(1);
    intr106(6);
    say("not reached");
  }
  if (is("file-limit")) {
    // The file device's own writes pass the file-size limit: SIGXFSZ.
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    intr24(intr29(dseg.argv[2], 1), 'o');
    intr7(1);
    for (int32_t i = 0; i < 2000; ++i) intr8(3, 'x');
    say("not reached");
  }
  if (is("inherited")) {
    // 10 bytes held for the block printer and 10 by buffered device 3
    // (file argv[2]), then 3 children that each add their number to both;
    // argv[3] says how the children end: "wait" for a signal, "intr106",
    // or "player": a sound player (argv[4]) starts instead of children.
    for (int32_t i = 0; i < 10; ++i) intr8(5, 'p');
    intr24(intr29(dseg.argv[2], 1), 'O');
    intr14(3);
    for (int32_t i = 0; i < 10; ++i) intr8(3, 'f');
    const std::string how = dseg.argc > 3 ? dseg.argv[3] : "";
    if (how == "player") {
      intr103(dseg.argv[4]);
      say("children;");
      for (;;) intr7(1);
    }
    const int32_t me = intr105(3);
    if (me > 0) {
      intr8(5, '0' + me);
      intr8(3, '0' + me);
      if (how == "intr106") intr106(me);
      write_now(("child " + std::to_string(me) + ";").c_str());
      for (;;) pause();
    }
    if (how == "intr106") intr106(0);
    write_now("children;");
    for (;;) intr7(1);
  }
  if (is("buffers")) {
    // 300 bytes for the block printer (one block out, 44 held) and 1500
    // through buffered device 3 into the file argv[2] (one block out, 476
    // held), never closed; q ends the run normally.
    for (int32_t i = 0; i < 300; ++i) intr8(5, 'a' + i % 26);
    intr24(intr29(dseg.argv[2], 1), 'O');
    intr14(3);
    for (int32_t i = 0; i < 1500; ++i) intr8(3, 'A' + i % 26);
    say("written;");
    while (intr7(1) != 'q') {
    }
    return 0;
  }
  if (is("sorters")) {
    // Like the demo: children that draw for ever while the parent reads
    // keys; they end only with the parent.
    const int32_t me = intr105(3);
    if (me > 0) {
      for (int32_t x = 0;; x = (x + 1) % 100) {
        intr41(100 * me + x, 10, me);
        usleep(1000);
      }
    }
    say("parent " + std::to_string(getpid()) + " sorting;");
    for (;;) intr7(1);
  }
  if (is("child")) {
    // A child that dies of a signal leaves the screen and the terminal to
    // the parent, which goes on and ends normally.
    const int32_t me = intr105(1);
    if (me == 1) {
      say("child;");
      raise(SIGTERM);
    }
    intr106(0);
    say("child gone;");
    intr7(1);  // the test looks at the screen and the terminal meanwhile
    return 0;
  }
  return 99;
}
