// Sound files played in the background by an outside player: aplay for
// names containing ".wav" (in any case); for everything else omxplayer where
// it is installed, otherwise the first installed of a few players that play
// one file from the command line and exit.
#include <sys/stat.h>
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

struct player {
  const char* program;
  const char* options;  // before the "--" that ends them
};

constexpr player wave_player = {"aplay", ""};

// In order of preference. omxplayer is gone from current Raspberry Pi OS;
// the others are Debian's and each ends when the file has played.
constexpr player other_players[] = {
    {"omxplayer", ""},
    {"cvlc", " --play-and-exit"},
    {"mpg123", ""},
    {"ffplay", " -nodisp -autoexit"},
};

// An executable regular file of that name in a folder of PATH, as the
// shell would find it (an empty entry is the current folder).
bool installed(const char* program) {
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "";
  for (std::size_t start = 0;;) {
    const std::size_t end = folders.find(':', start);
    const std::string folder = folders.substr(start, end - start);
    const std::string file = (folder.empty() ? "." : folder) + "/" + program;
    struct stat st {};
    if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0)
      return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// With none of the others installed omxplayer is still named: the shell
// then finds nothing to run, as on a system without any player.
const player& choose_player(const std::string& name) {
  if (names_a_wave_file(name)) return wave_player;
  for (const player& p : other_players)
    if (installed(p.program)) return p;
  return other_players[0];
}

// The player receives the name as its only argument, unchanged. Only a
// name that begins with '-' is preceded by "--", which ends the player's
// options, so that it is still taken as the file. The command has no
// length limit: a long name is never cut.
std::string player_command(const std::string& name) {
  const player& p = choose_player(name);
  const char* end_of_options = !name.empty() && name[0] == '-' ? " --" : "";
  return std::string(p.program) + p.options + end_of_options + " " + shell_quoted(name) +
         " >/dev/null 2>&1";
}

}  // namespace

extern "C" void intr103(const char* name) {
  // The caller goes on at once, also when no process could be made; the
  // SIGCHLD handler collects the player's process when it ends.
  if (fork() != 0) return;
  std::system(player_command(file_name(name)).c_str());
  std::exit(0);
}
