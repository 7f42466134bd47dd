// Sound files played in the background by an outside player: aplay for
// names containing ".wav" (in any case), omxplayer for everything else.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "runtime.h"

namespace {

// The application's text ends at its first character with bit 7 set, which
// belongs to it with the bit cleared, or at a zero byte.
std::string file_name(const char* text) {
  std::string name;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    name += static_cast<char>(*p & 0x7f);
    if (*p & 0x80) break;
  }
  return name;
}

bool names_a_wave_file(std::string name) {
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name.find(".wav") != std::string::npos;
}

// Inside single quotes the shell takes every character literally; a quote
// closes the quoting, is written escaped and opens it again.
std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// "--" ends the player's options, so a name that begins with '-' is still
// the file; the name itself reaches the player unchanged. The command has
// no length limit: a long name is never cut.
std::string player_command(const std::string& name) {
  const char* player = names_a_wave_file(name) ? "aplay" : "omxplayer";
  return std::string(player) + " -- " + shell_quoted(name) + " >/dev/null 2>&1";
}

}  // namespace

extern "C" void intr103(const char* name) {
  // The caller goes on at once, also when no process could be made; the
  // SIGCHLD handler collects the player's process when it ends.
  if (fork() != 0) return;
  std::system(player_command(file_name(name)).c_str());
  std::exit(0);
}
