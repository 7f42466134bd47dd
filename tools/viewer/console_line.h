// The text of the program's console as one line for a status line: escape
// sequences dropped, the line being written, or the last finished one.
#pragma once

#include <string>
#include <string_view>

namespace viewer {

class console_line {
 public:
  void feed(std::string_view bytes);
  // The line to show: the one being written, or else the last finished one.
  const std::string& text() const { return current_.empty() ? last_ : current_; }

 private:
  enum class state { text, escape, csi };
  state state_ = state::text;
  std::string csi_;  // parameters of the control sequence being read
  std::string current_, last_;
};

}  // namespace viewer
