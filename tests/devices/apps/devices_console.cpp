// A test application for the console and keyboard: argv[1] chooses what to
// read or write, and every result is printed as <tag:value> so that the
// test sees exactly what the program got. Devices are used through the
// device table, as applications use them.
#include <cstring>
#include <string>

#include "core/core.h"
#include "devices/devices.h"
#include "runtime.h"

namespace {

void say(const std::string& s) { rt::text(s.c_str()); }

void show(const std::string& tag, int32_t value) {
  say("<" + tag + ":" + std::to_string(value) + ">");
}

bool is(const char* name) { return dseg.argc > 1 && std::strcmp(dseg.argv[1], name) == 0; }

// Prints every result of read, numbered, until it gives the end character.
int32_t device0() { return intr7(0); }
int32_t device1() { return intr7(1); }

int32_t numbered(int32_t (*read)(), int32_t end) {
  say("ready;");
  for (int n = 1;; ++n) {
    const int32_t ch = read();
    show(std::to_string(n), ch);
    if (ch == end) return 0;
  }
}

// Key hit around a scan code, a poll that must not block, and a line.
int32_t key_hit() {
  show("h0", intr33());
  show("k", device1());
  show("h1", intr33());
  show("k", device1());
  show("h2", intr33());
  say("<poll>");
  while (intr33() == 0) {
  }
  say("<hit>");
  show("k", device1());
  show("l", device0());
  show("h3", intr33());
  show("l", device0());
  return 0;
}

int32_t ctrl_c_taken() {
  intr75(1);
  say("ready;");
  show("c", device1());
  show("f", intr76());
  show("f", intr76());
  return 0;
}

// Each output between bars, so that the test can compare byte for byte.
int32_t output() {
  say("|");
  intr8(0, 12);
  say("|");
  intr8(1, 7);
  say("|");
  intr23(0, 0);
  say("|");
  intr23(9, 4);
  show("p", dseg.penx);
  show("p", dseg.peny);
  intr8(1, 9);
  show("p", dseg.penx);
  say("|");
  intr88(0);
  say("|");
  intr88(5);
  say("|");
  return 0;
}

int32_t stuff_and_state() {
  show("s", intr96('x'));
  show("k", device1());
  show("state", intr93());
  return 0;
}

}  // namespace

extern "C" int32_t progrm() {
  if (is("device1")) return numbered(device1, 4);
  if (is("direct")) return numbered(intr89, 4);
  if (is("line")) return numbered(device0, 26);
  if (is("hit")) return key_hit();
  if (is("ctrlc")) return ctrl_c_taken();
  if (is("output")) return output();
  if (is("stuff")) return stuff_and_state();
  say("unknown scenario");
  return 99;
}
