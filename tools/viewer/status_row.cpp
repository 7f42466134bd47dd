/*
 * Joins the program's state, its keys and its console line into one row of text, cut at the right
 * so that the state outlasts the rest.
 */
#include "status_row.h"

namespace viewer {
namespace {

// Cuts text to at most n characters without splitting a UTF-8 sequence.
std::string cut(const std::string& text, int n) {
  size_t at = 0;
  for (int count = 0; at < text.size() && count < n; ++count) {
    // Takes one lead byte, then its continuation bytes (10xxxxxx): "é!" cut to 1 stops at byte 2,
    // after the whole é.
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text.substr(0, at);
}

}  // namespace

std::string status_row(const std::string& state, const std::string& console, int columns) {
  return cut(console.empty() ? state : state + " | " + console, columns);
}

std::string program_state(bool ctrl_c_waits, bool waits_for_key, const std::string& keys) {
  const std::string state = ctrl_c_waits    ? "Ctrl-C: press a key to end"
                            : waits_for_key ? "waiting for a key"
                                            : "running";
  return keys.empty() ? state : state + " | Keys: " + keys;
}

}  // namespace viewer
