// Devices 0 and 1 and the direct key read on arbitrary keyboard bytes, fed
// through standard input as a pipe (so every byte is waiting from the
// start), with Ctrl-C taken by the program or not. Each read is compared
// with a second evaluation written here from the keyboard's rules and its
// own copy of the scan-code table: the same character or scan code, the
// same bytes consumed, the same pending scan code and line state, and the
// end of the program (Ctrl-C) at the same read.
#include <array>
#include <string>

#include "devices/devices.h"
#include "fuzz_support.h"

namespace {

// The bytes a special key sends after its Esc, first byte highest, by
// scan code from 16; 0 where no key sends anything.
std::array<uint32_t, 76> scan_codes() {
  std::array<uint32_t, 76> t{};
  const auto bytes = [](const char* s) {
    uint32_t v = 0;
    for (; *s; ++s) v = v * 256 + static_cast<unsigned char>(*s);
    return v;
  };
  const auto letters = [&](int first, const char* row) {
    for (int i = 0; row[i]; ++i) t[first - 16 + i] = static_cast<unsigned char>(row[i]);
  };
  letters(16, "qwertyuiop");
  letters(30, "asdfghjkl");
  letters(44, "zxcvbnm");
  const struct {
    int code;
    const char* sends;
  } keys[] = {
      {59, "[[A"},  {60, "[[B"},  {61, "[[C"},  {62, "[[D"},  {63, "[[E"},  {64, "[17~"},
      {65, "[18~"}, {66, "[19~"}, {67, "[20~"}, {68, "[21~"}, {69, "[P"},   {71, "[1~"},
      {72, "[A"},   {73, "[5~"},  {75, "[D"},   {76, "[G"},   {77, "[C"},   {79, "[4~"},
      {80, "[B"},   {81, "[6~"},  {82, "[2~"},  {83, "[3~"},  {84, "[25~"}, {85, "[26~"},
      {86, "[28~"}, {87, "[29~"}, {88, "[31~"}, {89, "[32~"}, {90, "[33~"}, {91, "[34~"},
  };
  for (const auto& k : keys) t[k.code - 16] = bytes(k.sends);
  return t;
}
const std::array<uint32_t, 76> scan_table = scan_codes();

struct program_ended {};  // Ctrl-C that the program does not take

constexpr int32_t pause_code = 69;

// The keyboard over the input's bytes: read gives 0 at the end, and every
// byte left counts as waiting.
struct keyboard_model {
  keyboard_model(const std::string& input, bool ctrl_c_taken)
      : bytes(input), takes_ctrl_c(ctrl_c_taken) {}
  const std::string& bytes;
  bool takes_ctrl_c;
  size_t at = 0;
  int32_t scancode = 0, lastch = 0;
  std::string line;  // device 0's current line and its end character
  size_t next = 0;   // the next character of it to deliver

  size_t waiting() const { return bytes.size() - at; }
  FUZZ_MODEL int32_t readstd() {
    return at < bytes.size() ? static_cast<unsigned char>(bytes[at++]) : 0;
  }

  FUZZ_MODEL int32_t getscan() {
    uint32_t v = 0;
    while (waiting() > 0) v = v * 256 + static_cast<uint32_t>(readstd());
    for (size_t row = 0; row < scan_table.size(); ++row)
      if (scan_table[row] == v) return static_cast<int32_t>(row) + 16;
    return 0;
  }

  FUZZ_MODEL int32_t device1() {
    if (scancode != 0) {
      const int32_t code = scancode;
      scancode = 0;
      return code;
    }
    int32_t c = readstd();
    if (c == 0) c = 26;
    if (c == 127) c = 8;
    if (c == 27 && waiting() > 0) {
      scancode = getscan();
      c = 0;
    }
    lastch = c;
    if (c == 3 && !takes_ctrl_c) throw program_ended{};
    if (c == 0 && scancode == pause_code) {
      scancode = 0;
      device1();
      scancode = 0;
      lastch = 0;
    }
    return c;
  }

  FUZZ_MODEL int32_t device0() {
    if (next < line.size()) {
      lastch = static_cast<unsigned char>(line[next++]);
      return lastch;
    }
    line.clear();
    next = 0;
    for (;;) {
      const int32_t c = device1();
      if (c == 0) {
        device1();  // the scan code, or the next key when none was pending
        continue;
      }
      if (c == 8) {
        if (!line.empty()) line.pop_back();
        continue;
      }
      const bool ends = c == 13 || c == 10 || c == 26;
      if (ends || line.size() < 127) line.push_back(static_cast<char>(c));
      if (ends) break;
    }
    return device0();
  }

  FUZZ_MODEL int32_t direct() {
    int32_t key = readstd();
    if (key == 127) key = 8;
    if (key == 27 && waiting() > 0) key = -getscan();
    if (key == -pause_code) {
      direct();
      return 0;
    }
    return key;
  }
};

struct mode {
  int32_t (*read)();
  int32_t (keyboard_model::*model)();
  bool line_state;  // device 0 keeps a line
};

int32_t read_device0() { return intr7(0); }
int32_t read_device1() { return intr7(1); }
int32_t read_direct() { return intr89(); }

const mode modes[] = {
    {read_device0, &keyboard_model::device0, true},
    {read_device1, &keyboard_model::device1, false},
    {read_direct, &keyboard_model::direct, false},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::silence_stdout();
  fuzz::fresh_data_area();
  fuzz::input in(data, size);
  const mode m = in.pick(modes);
  const bool takes_ctrl_c = in.flag();
  intr75(takes_ctrl_c);
  const std::string bytes = in.rest();
  fuzz::stdin_from(bytes);
  keyboard_model model(bytes, takes_ctrl_c);
  // Read until the input is used up and nothing is left to deliver.
  while (model.waiting() > 0 || model.scancode != 0 || model.next < model.line.size()) {
    int32_t expected = 0, got = 0;
    bool model_ended = false;
    try {
      expected = (model.*m.model)();
    } catch (const program_ended&) {
      model_ended = true;
    }
    const bool ended = !fuzz::until_exit([&] { got = m.read(); });
    FUZZ_CHECK(ended == model_ended);
    if (ended) break;
    FUZZ_CHECK(got == expected);
    FUZZ_CHECK(static_cast<size_t>(rt::bytes_waiting()) == model.waiting());
    FUZZ_CHECK(dseg.scancode == model.scancode);
    if (m.read != read_direct) FUZZ_CHECK(dseg.lastch == model.lastch);
    if (m.line_state) {
      FUZZ_CHECK(dseg.kbbufsiz == static_cast<int32_t>(model.line.size()));
      FUZZ_CHECK(dseg.kbinx == static_cast<int32_t>(model.next));
      FUZZ_CHECK(model.line.compare(0, std::string::npos, reinterpret_cast<const char*>(dseg.kbbuf),
                                    model.line.size()) == 0);
    }
  }
  return 0;
}
