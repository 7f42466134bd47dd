#include "console_text.h"

namespace viewer {

std::string console_text::feed(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (state_) {
      case state::escape:
        // A control sequence, or a two-byte one (a reset, a saved cursor),
        // which is dropped.
        state_ = c == '[' ? state::csi : state::text;
        sequence_ += ch;
        continue;
      case state::csi:
        sequence_ += ch;
        if (c >= 0x40 && c <= 0x7E) {
          // Colours and attributes of the text pass; the rest is dropped.
          if (c == 'm') out += sequence_;
          state_ = state::text;
        }
        continue;
      case state::text:
        break;
    }
    if (c == 0x1B) {
      state_ = state::escape;
      sequence_.assign(1, ch);
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace viewer
