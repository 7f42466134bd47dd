// A test application for the process entry: argv[1] chooses what the body
// does, and what it prints shows what the run-time let it see.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/core.h"
#include "devices/devices.h"
#include "runtime.h"

namespace {

void say(const std::string& s) { rt::text(s.c_str()); }

bool is(const char* name) { return dseg.argc > 1 && std::strcmp(dseg.argv[1], name) == 0; }

int32_t word_arg(int i) { return dseg.argc > i ? std::atoi(dseg.argv[i]) : 0; }

// Recurses through procedure frames of level 1 until something stops it.
int32_t deeper(int32_t n) {
  rt::activation<1, 64> frame(n);
  return frame[0] == 0 ? 0 : deeper(n + 1) + 1;
}

// With RT_TEST_SPARE_BYTES set, the address space is limited before main
// to what the process already uses plus that many bytes, too few for the
// frame heap. Where the limit does not hold (an emulator may ignore it)
// the process says so and ends.
[[maybe_unused]] const bool address_space_limited = [] {
  const char* spare = std::getenv("RT_TEST_SPARE_BYTES");
  if (!spare) return false;
  unsigned long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  const rlim_t used = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
  const rlimit limit{used + std::strtoul(spare, nullptr, 10), RLIM_INFINITY};
  void* probe = MAP_FAILED;
  if (setrlimit(RLIMIT_AS, &limit) == 0) {
    probe =
        mmap(nullptr, rt::heap_size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (probe == MAP_FAILED) return true;
    munmap(probe, rt::heap_size);
  }
  rt::text("limit ignored\r\n");
  _exit(77);
}();

}  // namespace

extern "C" int32_t progrm() {
  if (is("return")) return word_arg(2);
  if (is("exit")) intr16(word_arg(2));
  if (is("fatal")) {
    rt::error(word_arg(2));
    say("not reached");
    return 0;
  }
  if (is("untrapped")) {
    intr17(0);
    rt::error(3);
    say("continued");
    return 7;
  }
  if (is("mask")) {
    intr17(-3);
    rt::error(2);
    say("after 2;");
    rt::error(3);
    say("after 3");
    return 0;
  }
  if (is("collected")) {
    intr17(0);
    rt::error(1);
    say(intr22() == 1 && intr22() == 0 ? "collected" : "wrong");
    return 0;
  }
  if (is("restart")) {
    // The first word of the level-0 frame survives the restart.
    int32_t* globals = dseg.base0;
    if (intr19() == 0) {
      globals[0] = 41;
      intr20();
      intr3(100);
      intr6();
    }
    say("restarted " + std::to_string(globals[0] + 1) + " " + std::to_string(intr19()) + " free " +
        std::to_string(intr18()));
    return 0;
  }
  if (is("restart-words")) {
    // Device 8 gets the command line again at the restart, after what the
    // first run left unread.
    if (intr19() == 0) intr6();
    std::string ring;
    for (int32_t c = intr7(8); c != 26; c = intr7(8)) ring += c == 13 ? '|' : static_cast<char>(c);
    say("ring " + ring + ";");
    return 0;
  }
  if (is("restart-hex")) {
    // Hexadecimal output is back to 8 digits after a restart.
    if (intr19() == 0) {
      intr104(2);
      intr6();
    }
    say("hex ");
    intr27(0, 0x1F);
    say(";");
    return 0;
  }
  if (is("graphic")) {
    // Leaves the start-up mode; with "ctrlc" the body takes Ctrl-C itself
    // and reads one key first, with "error" it leaves an error pending.
    intr45(0x103);
    if (dseg.argc > 2 && std::strcmp(dseg.argv[2], "error") == 0) {
      intr17(0);
      rt::error(3);
    }
    if (dseg.argc > 2 && std::strcmp(dseg.argv[2], "ctrlc") == 0) {
      intr75(1);
      say("ready;");
      say("key " + std::to_string(intr7(1)) + ";");
    }
    say("done;");
    return 0;
  }
  if (is("first-run")) {
    // A first program where it cannot draw, with standard error in the
    // file argv[2].
    const int err = open(dseg.argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err < 0 || dup2(err, 2) != 2) return 99;
    intr45(0x103);
    say("done;");
    return 0;
  }
  if (is("overrun")) {
    // Leave a little room, then let procedure frames grow past heaphi.
    intr3(intr18() - 4096);
    deeper(1);
    say("not reached");
    return 0;
  }
  if (is("wide-frame")) {
    // One frame larger than the guard after heaphi, entered near the limit:
    // its last word lies beyond the guard.
    intr3(intr18() - 4096);
    rt::activation<1, 20000> frame(1);
    frame[19999] = 1;
    say("not reached");
    return 0;
  }
  if (is("guard-hop")) {
    // Two frames narrower than the guard and without arguments: the second
    // starts inside the guard and its last word lies beyond it.
    intr3(intr18() - 4096);
    rt::activation<1, 15000> outer;
    rt::activation<2, 15000> inner;
    inner[14999] = 1;
    say("not reached");
    return 0;
  }
  if (is("terminal")) {
    // Shows the input mode the body runs in, then echoes one key's code.
    termios t{};
    tcgetattr(0, &t);
    bool raw = !(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)) && !(t.c_iflag & (ICRNL | IXON)) &&
               t.c_oflag == (OPOST | ONLCR) && t.c_cc[VMIN] == 1 && t.c_cc[VTIME] == 0;
    say(raw ? "raw;" : "cooked;");
    say("key " + std::to_string(rt::readstd()) + ";");
    return 0;
  }
  say("unknown scenario");
  return 99;
}
