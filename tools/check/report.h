// The check's report: one line per finding, "subject: what was found",
// and under a finding that needs the user "  what to do: ..." or, for
// what programs meet without harm, "  note: ...".
#pragma once

#include <string>

namespace check {

class report {
 public:
  void found(const std::string& subject, const std::string& text);
  // Something the user has to act on before programs work in full here.
  void to_do(const std::string& text);
  void note(const std::string& text);
  int problems() const { return problems_; }

 private:
  int problems_ = 0;
};

}  // namespace check
