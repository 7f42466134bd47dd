// Echoes its command line as device 8 delivers it, then copies the file
// named by the first word to the file named by the second, through
// device 3, or types it on the console when only one name is given.
//
//   devices_echo notes.txt copy.txt
#include "runtime.h"

namespace {

constexpr int32_t console = 0;
constexpr int32_t files = 3;
constexpr int32_t command_line = 8;

// Reads device 8 up to the carriage return that ends the command line.
int32_t read_line(char* line, int32_t size) {
  int32_t n = 0;
  for (int32_t ch = intr7(command_line); ch != 13 && ch != 26 && n < size - 1;
       ch = intr7(command_line)) {
    line[n++] = static_cast<char>(ch);
  }
  line[n] = '\0';
  return n;
}

// Index of the start of word k (0-based) of a blank-separated line, or -1.
int32_t word_start(const char* line, int32_t k) {
  int32_t i = 0;
  for (;;) {
    while (line[i] == ' ') ++i;
    if (line[i] == '\0') return -1;
    if (k-- == 0) return i;
    while (line[i] != ' ' && line[i] != '\0') ++i;
  }
}

// Opens the word at name; on failure says so and collects the error, which
// the shutdown would report otherwise. The trap for error 3 is off.
int32_t open_word(const char* name, int32_t mode) {
  const int32_t handle = intr29(name, mode);
  if (handle < 0) {
    intr22();
    intr12a(console, "cannot open ");
    for (const char* p = name; *p && *p != ' '; ++p) intr8(console, *p);
    intr9(console);
  }
  return handle;
}

}  // namespace

extern "C" int32_t progrm() {
  char line[256];
  read_line(line, sizeof line);
  intr12a(console, "command line: ");
  intr12a(console, line);
  intr9(console);

  const int32_t from = word_start(line, 0);
  const int32_t to = word_start(line, 1);
  if (from < 0) return 0;

  intr17(~(1 << 2));  // a file that cannot be opened is reported here
  const int32_t in = open_word(line + from, 0);
  if (in < 0) return 1;
  intr24(in, 'I');
  intr13(files);
  int32_t target = console;
  if (to >= 0) {
    const int32_t out = open_word(line + to, 1);
    if (out < 0) return 1;
    intr24(out, 'O');
    intr14(files);
    target = files;
  }
  intr17(-1);

  // A byte 26 inside the file is data; the end is when eofflag is set.
  int32_t count = 0;
  for (int32_t ch = intr7(files); !(ch == 26 && dseg.eofflag); ch = intr7(files)) {
    intr8(target, ch);
    ++count;
  }
  if (target == files) {
    intr32(dseg.outfd);  // writes out the last block
    intr12a(console, "copied ");
    intr11(console, count);
    intr12a(console, " bytes");
    intr9(console);
  }
  return 0;
}
