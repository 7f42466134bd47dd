/*
 * Reduces console bytes to plain text with a small state machine. Its state lives between calls,
 * so an escape sequence split over two feeds is still dropped whole.
 */
#include "console_line.h"

namespace viewer {

void console_line::feed(std::string_view bytes) {
  for (char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (state_) {
      case state::escape:
        state_ = c == '[' ? state::csi : state::text;
        csi_.clear();
        continue;
      case state::csi:
        // A byte from 0x40 to 0x7E ends the sequence: for ESC [ 2 J, the 2 is collected and J ends
        // it.
        if (c < 0x40 || c > 0x7E) {
          csi_ += ch;
          continue;
        }
        state_ = state::text;
        if (c == 'J' && csi_ == "2") current_.clear(), last_.clear();  // screen cleared
        continue;
      case state::text:
        break;
    }
    if (c == 0x1B) {
      state_ = state::escape;
    } else if (c == '\n') {
      if (!current_.empty()) last_ = current_;
      current_.clear();
    } else if (c == '\r') {
      // a line feed follows; a lone carriage return rewrites the line
    } else if (c == '\b') {
      if (!current_.empty()) current_.pop_back();
    } else if (c >= 0x20 || c == '\t') {
      current_ += c == '\t' ? ' ' : ch;
    }
  }
}

}  // namespace viewer
