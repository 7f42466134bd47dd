// The terminal's last row while the viewer runs: the program's state as
// the viewer sees it (running, waiting for a key, ended) with the keys it
// was told of, then the line the program is writing on its console.
#pragma once

#include <string>

namespace viewer {

// At most columns characters: the state first, since it is what the user
// must know; the console line fills what is left.
std::string status_row(const std::string& state, const std::string& console, int columns);

// The state's words: "running"; "waiting for a key" while the program
// does nothing but wait for one (its own key wait, or the run-time's at the
// end when the screen is still in the program's mode); after a Ctrl-C that
// left the screen in the program's mode, that one more key ends it. The
// keys, when given, follow.
std::string program_state(bool ctrl_c_waits, bool waits_for_key, const std::string& keys);

}  // namespace viewer
