// The program's console for a terminal that does not show its screen
// (output none, a window): its text, line ends and colours reach the
// user's terminal; the control sequences that clear that terminal, move or
// hide its cursor or change its modes belong to the program's own console
// and are left out, so the terminal stays as the user had it.
#pragma once

#include <string>
#include <string_view>

namespace viewer {

class console_text {
 public:
  // The bytes to write for what the program wrote; a sequence split
  // between two writes is held until its end.
  std::string feed(std::string_view bytes);

 private:
  enum class state { text, escape, csi };
  state state_ = state::text;
  std::string sequence_;  // the escape sequence being read
};

}  // namespace viewer
