/*
 * Prints each finding to standard output as it comes; only to_do raises the count that main turns
 * into its exit status.
 */
#include "report.h"

#include <cstdio>

namespace check {

void report::found(const std::string& subject, const std::string& text) {
  std::printf("%s: %s\n", subject.c_str(), text.c_str());
}

void report::to_do(const std::string& text) {
  ++problems_;
  std::printf("  what to do: %s\n", text.c_str());
}

void report::note(const std::string& text) { std::printf("  note: %s\n", text.c_str()); }

}  // namespace check
